// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <windows.h>

#include "console/model/code_page.h"

namespace console::win32 {

// What each byte of a Windows code page stands for, as the system converts it: the keys'
// code page on Windows is the ANSI code page (GetACP), whose bytes WM_CHAR delivers. A
// multi-byte code page (932, say) gives no character for any byte from 128, whose meaning
// depends on the byte beside it: those keep their code page 437 glyphs.
CodePage ansi_code_page(UINT code_page);

}  // namespace console::win32
