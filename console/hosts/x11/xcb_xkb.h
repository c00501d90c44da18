// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// XCB's XKB header names a member "explicit", which C++ reserves: included through here only.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
