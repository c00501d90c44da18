// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "console/model/geometry.h"

namespace console::x11 {

// The pieces in which `rect` of a 32-bit image fits requests of at most `max_request_bytes`
// (the X server's maximum request length) with a header of `header_bytes`: bands of whole rows
// where a row fits, each row cut across where even one does not. Empty for an empty rect.
std::vector<Rect> put_image_strips(Rect rect, std::size_t max_request_bytes,
                                   std::size_t header_bytes = 24);

}  // namespace console::x11
