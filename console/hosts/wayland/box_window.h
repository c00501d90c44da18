// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "console/hosts/linux/window_core.h"
#include "console/hosts/wayland/surface.h"
#include "console/model/message_box.h"

struct wl_surface;

namespace console::wayland {

class Globals;

// The message box as a window of its own with no parent, as the Windows box has no owner:
// titled like the box, the box's screen drawn at the main window's factor; the window core
// answers the keys and clicks aimed at it. Its frame is the main window's kind: the
// compositor's, or its own title bar with the title and a close button only, for which the box
// is widened. Where it goes, whether it stays above and whether it gets the keyboard is the
// compositor's choice.
class BoxWindow final : public linux_hosts::BoxWindow {
public:
    // `closed` runs when the box's window is closed (its bar's close button, or the
    // compositor's close).
    BoxWindow(const Globals& globals, const MessageBox& box, int factor,
              std::function<void()> closed);

    wl_surface* surface() const { return window_.surface(); }
    Toplevel& window() { return window_; }
    const Toplevel& window() const { return window_; }
    void focus_moved() override { paint(); }

private:
    void paint();

    Toplevel window_;
};

}  // namespace console::wayland
