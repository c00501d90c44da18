// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/model/geometry.h"

namespace console::x11 {

// The whole factor of a desktop's density from its Xft.dpi resource in `resources` (the
// RESOURCE_MANAGER text, "name:\tvalue" lines): the whole part of dpi/96, at least 1.
int density_factor(const char* resources);

// WM_NORMAL_HINTS as the window asks for them: its size, held at exactly that size (minimum =
// maximum) unless `fixed` is off (full screen, which some window managers refuse to a window
// that cannot grow), and where it is placed when the window system lets it choose.
struct SizeHints {
    int width = 0;
    int height = 0;
    bool fixed = true;
    std::optional<Rect> position;  // Only x and y are used.
};
// The property's 18 values (WM_SIZE_HINTS): flags, the obsolete position and size, minimum,
// maximum, increments, aspects, base size and gravity.
std::array<std::uint32_t, 18> normal_hints(const SizeHints& hints);

// _NET_WM_ICON: for each size, its width, height and pixels as 0xAARRGGBB, opaque.
std::vector<std::uint32_t> icon_property(const std::vector<int>& sizes);

// WM_CLASS: the instance and the class, each ended by a zero byte.
std::string class_property(const std::string& instance, const std::string& class_name);

// The monitor that holds most of `window` (the first, when none overlaps it; no rect when there
// are no monitors), and where a window of `width` x `height` stands centred on `monitor`.
std::optional<Rect> monitor_of(const std::vector<Rect>& monitors, Rect window);
Rect centred_on(Rect monitor, int width, int height);

}  // namespace console::x11
