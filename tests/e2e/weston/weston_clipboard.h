// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"

namespace e2e {

// The seat's clipboard under weston as another program meets it, through the driver's own
// client of the core data device (tests/e2e/helpers/weston_clipboard): weston offers no data
// control, and offers the selection only to the client that has the keyboard.
class WestonClipboard {
public:
    // The helper, run as `argv` with `environment`; returns once it has the seat.
    WestonClipboard(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    const std::filesystem::path& stderr_file);

    Child& process() { return helper_.process(); }
    // Makes `text` the clipboard's; returns once weston has handed it to the client that has
    // the keyboard.
    void set(const std::string& text);
    // Takes the keyboard with a window of the helper's and waits until the clipboard holds
    // `text`, looking at each new selection; then closes that window, which gives the keyboard
    // back. Empty, or what the clipboard held last.
    std::string await(const std::string& text, const std::vector<int>& ends);

private:
    HelperLink helper_;
};

}  // namespace e2e
