// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "console/model/text.h"

// The operating system's side of the file channels: one implementation for POSIX systems and
// one for Windows. Each returns the error number it raises, 0 on success.
namespace console::os_files {

// An open file as the system names it (a descriptor or a handle).
using Handle = std::intptr_t;

// Opens the page file `name` for writing from its start, creating it when missing. A file that
// is already there is emptied only once the open succeeded; one that may not be written stays
// as it is. `drive_c` is drive C's folder where drive C is not a real drive. `placed` is left
// alone unless the file was created elsewhere than the name says (on Windows, the user's
// Documents folder for a page that the root of drive C refuses): then it is the full path
// there, in the system's code page.
unsigned open_output(const std::filesystem::path& drive_c, const Text& name, Handle& handle,
                     Text& placed);
// Hands every byte to the system, however many calls that takes.
unsigned write_all(Handle handle, std::string_view bytes);
// False when the system reports that the close failed.
bool close(Handle handle);
// The full path of `name` as the system names it, in the system's code page.
Text location(const std::filesystem::path& drive_c, const Text& name);

}  // namespace console::os_files
