// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/hosts/linux/atspi_tree.h"

struct sd_bus;

namespace console::linux_hosts::atspi {

// The events readers hear of the program's objects, sent on `bus` (the accessibility bus the
// program is registered on; null sends nothing).
// The terminal's text changed: `kind` "delete" or "insert", `text` at `at`.
void send_text_changed(sd_bus* bus, const char* kind, std::size_t at, std::u32string_view text);
void send_caret_moved(sd_bus* bus, std::size_t caret);
// An object gained or lost a state: "focused", "active".
void send_state_changed(sd_bus* bus, Object object, const char* state, bool on);
// A window (the frame, the dialog) was activated or deactivated.
void send_window(sd_bus* bus, Object window, bool active, const std::string& title);
// The application's children changed: `kind` "add" or "remove".
void send_children_changed(sd_bus* bus, const char* kind, int index, Object child);

}  // namespace console::linux_hosts::atspi
