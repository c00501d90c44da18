// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace browser {

// A file: URL for a local file, every byte outside the unreserved ones percent-encoded.
std::string file_url(const std::filesystem::path& file);

// Debian's chromium, headless, in a new empty profile, with nothing reaching out to the
// network: loads the page and returns its DOM as chromium serialises it (UTF-8).
std::string dump_dom(const std::filesystem::path& page);

// The same browser's picture of the page in a window of `width` x `height` pixels, as PNG.
void screenshot(const std::filesystem::path& page, const std::filesystem::path& png, int width,
                int height);

}  // namespace browser
