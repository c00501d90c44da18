// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "console/model/text.h"

namespace console {

// Current Windows lets no standard user create a file in the root of drive C, nor an
// administrator whose programs run without elevation, its default: there the page goes to the
// user's Documents folder instead, under the same file name. Nothing else moves: a page in a
// folder of drive C, a name that is already taken in the root (a read-only page, a folder of
// that name, a file another program holds: all refused with access denied too), and any other
// refusal keep their own error.

// The file name that `full_path` (as GetFullPathNameA gives it) names directly in the root of
// drive C: "C:\Ann.html" gives "Ann.html"; none for a file in a folder or on another drive.
std::optional<Text> file_in_root_of_c(const Text& full_path);

// Where a page whose creation at `full_path` was refused with `error_code` is created instead:
// its file name in `documents` (the user's Documents folder, none when it cannot be had), a
// wide path, since the user's folder may be named outside the system's code page. None when
// the page keeps the root's error. `name_taken` says whether anything of that name is there
// (or whether the system could not tell).
std::optional<std::wstring> documents_page(const Text& full_path, bool name_taken,
                                           unsigned long error_code,
                                           const std::optional<std::wstring>& documents);

// A wide path as the screen shows it: each character as its byte in the system's ANSI code
// page, "?" where the code page has none.
Text ansi_text(const std::wstring& path);

}  // namespace console
