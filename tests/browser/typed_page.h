// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "tests/e2e/program_run.h"

namespace browser {

// The seven answers as a user types them, in the order asked, as UTF-8: characters of the
// layout are typed with its keys, all others (from Windows-1252) with lent keys.
using Answers = std::array<std::string, 7>;

// The character of a Windows-1252 byte, 0 for the five bytes that stand for none; and the
// byte of a character, as the program should store it.
char32_t windows_1252_character(unsigned char byte);
unsigned char windows_1252_byte(char32_t character);

// Answers the seven questions of the running program, each echo checked on its screen, waits
// for the first closing line and ends the program with a close request. Returns the page that
// the program wrote; throws std::runtime_error where the program does not show what it should.
std::filesystem::path write_page(e2e::ProgramRun& run, const Answers& answers);

}  // namespace browser
