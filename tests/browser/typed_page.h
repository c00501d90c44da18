// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "tests/e2e/x11/x11_run.h"

namespace browser {

// The seven answers as a user types them, in the order asked, as UTF-8: characters of the
// layout are typed with its keys, all others (from Windows-1252) with lent keys.
using Answers = std::array<std::string, 7>;

// Answers the seven questions of the running program, each echo checked on its screen, waits
// for the first closing line and ends the program with a close request. Returns the page that
// the program wrote; throws std::runtime_error where the program does not show what it should.
std::filesystem::path write_page(e2e::X11Run& run, const Answers& answers);

}  // namespace browser
