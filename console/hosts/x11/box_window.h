// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "console/hosts/linux/window_core.h"
#include "console/hosts/x11/window_pixels.h"
#include "console/hosts/x11/x11_connection.h"
#include "console/model/message_box.h"
#include "console/model/picture.h"

namespace console::x11 {

// The program's message box as a window of its own, as a Windows box has no owner: not
// transient for the main window, a dialog kept above the other windows, centred on the monitor
// that holds the main window, titled like the box. It draws the box's text screen at the main
// window's factor; the window core answers its keys and clicks.
class BoxWindow final : public linux_hosts::BoxWindow {
public:
    BoxWindow(Connection& connection, const MessageBox& box, int factor, Rect monitor);
    ~BoxWindow() override;

    xcb_window_t id() const { return id_; }
    int factor() const { return factor_; }
    WindowPixels& pixels() { return pixels_; }

    void focus_moved() override { due_ = true; }
    void mapped();
    void exposed() { due_ = true; }
    // Paints the box when it changed or was exposed, and the pixels may change.
    void paint();

private:
    Connection& connection_;
    int factor_;
    xcb_window_t id_ = 0;
    WindowPixels pixels_;
    std::unique_ptr<Picture> enlarged_from_;  // The box at factor 1, where the factor is more.
    bool window_manager_ = false;
    bool due_ = false;  // Painted once it shows, and again when it changes.
};

}  // namespace console::x11
