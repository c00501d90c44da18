// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "console/model/text_screen.h"
#include "tests/e2e/box_text.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// The cells of rows 1..rows and columns 1..columns of `screen` as the renderer paints them at
// factor 1, with the cursor bar off: a window's expected picture.
Image picture_of(const console::TextScreen& screen, int columns, int rows);

// The `width` x `height` pixels that `image` shows `scale` times enlarged with their top left
// corner at (left, top); empty unless each enlarged pixel is a uniform block.
Image part_of(const Image& image, int left, int top, int width, int height, int scale = 1);

// Where `image` (a compositor's whole screen, say) shows `expected` enlarged `scale` times:
// the corner of the first place whose pixels `matches` accepts, judged at factor 1.
std::optional<Point> find_picture(const Image& image, const Image& expected, int scale,
                                  const std::function<bool(const Image& part)>& matches);

}  // namespace e2e
