// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/files/failures.h"

namespace console {

// How a POSIX system's error codes (errno) read as the failures of an open and of a write.
OpenFailure open_failure_of_errno(int error_code);
WriteFailure write_failure_of_errno(int error_code);

}  // namespace console
