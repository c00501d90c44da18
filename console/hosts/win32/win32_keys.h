// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "console/model/pc_keys.h"

namespace console::win32 {

// The PC key that a Windows virtual key names, if it is one of the table's.
std::optional<PcKey> pc_key_of(unsigned virtual_key);

}  // namespace console::win32
