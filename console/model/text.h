// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace console {

// A text is a byte string in the system's code page, one byte a character; std::string keeps
// its length beside it, so a text may hold any byte, NUL included.
using Text = std::string;

}  // namespace console
