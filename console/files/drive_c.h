// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

#include "console/model/text.h"

namespace console {

// Where a page name lands on drive C where drive C is a folder (POSIX systems), as an absolute
// path. `error` is 0, or the error number that an open of the name raises before it reaches the
// file system; the path is then the best reading of the name there is.
std::filesystem::path resolve_on_drive_c(const std::filesystem::path& drive_c, const Text& name,
                                         unsigned& error);

}  // namespace console
