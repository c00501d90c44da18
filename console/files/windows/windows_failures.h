// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/files/failures.h"

namespace console {

// How Windows' error codes (GetLastError) read as the failures of an open and of a write.
OpenFailure open_failure_of_windows_error(unsigned long error_code);
WriteFailure write_failure_of_windows_error(unsigned long error_code);

}  // namespace console
