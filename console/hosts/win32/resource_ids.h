// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The program's resources, named alike by its resource script (packaging/windows.rc.in) and
// the host that loads them. A plain macro, since the resource compiler reads this file too.
#define PROGRAM_ICON 1
