// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tools {

// An 8-bit RGB PNG file of `width` x `height` pixels, 0x00RRGGBB row after row; empty when
// compression fails.
std::string png_bytes(const std::uint32_t* pixels, int width, int height);

// Writes those bytes to `file`; false on failure.
bool write_png(const std::uint32_t* pixels, int width, int height,
               const std::filesystem::path& file);

}  // namespace tools
