// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace e2e {

// The selections a user copies to and pastes from: the clipboard, and the primary selection
// that a drag makes and the middle button pastes (X11, and Wayland where the compositor offers
// it).
enum class SelectionName { clipboard, primary };
inline std::string selection_label(SelectionName which) {
    return which == SelectionName::clipboard ? "clipboard" : "primary";
}

}  // namespace e2e
