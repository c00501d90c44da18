// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/model/text.h"

namespace console {

// Whether a page name, with the full path that the system made of it, names a file on a disk.
// It does not when the full path is a device's (the system turns "c:\nul.html" into "\\.\nul",
// and "COM1" or "Con" with any extension into a serial port or the console), or when a ":"
// other than the drive's names an alternate stream of another file ("c:\Re: Bob.html" is the
// stream " Bob.html" of "c:\Re"). The system's own answer decides, not a list of device names:
// which names are devices differs between versions of Windows. An empty full path (the system
// could not make one) leaves the name alone to decide. Pure, so that it is tested row by row.
bool names_disk_file(const Text& name, const Text& full_path);

}  // namespace console
