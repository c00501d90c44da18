#pragma once

#include <filesystem>

#include "tests/e2e/x_session.h"

namespace e2e {

// Writes the image as an 8-bit RGB PNG file ; false on failure.
bool write_png(const Image& image, const std::filesystem::path& file);

}  // namespace e2e
