// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace console {

// A message box as the runtime asks for one: the error report (Yes/No) or a critical error (OK).
enum class BoxButtons { ok, yes_no };
enum class BoxAnswer { ok, yes, no, failed };

struct MessageBox {
    std::string title;
    std::string text;  // Lines separated by "\n".
    BoxButtons buttons = BoxButtons::ok;
};

}  // namespace console
