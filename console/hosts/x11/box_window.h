// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "console/hosts/x11/window_pixels.h"
#include "console/hosts/x11/x11_connection.h"
#include "console/model/message_box.h"
#include "console/model/pc_keys.h"
#include "console/model/picture.h"

namespace console::x11 {

// The program's message box as a window of its own, as a Windows box has no owner: not
// transient for the main window, a dialog kept above the other windows, centred on the monitor
// that holds the main window, titled like the box. It draws the box's text screen at the main
// window's factor and answers from keys, clicks and its own close request.
class BoxWindow {
public:
    BoxWindow(Connection& connection, const MessageBox& box, int factor, Rect monitor);
    ~BoxWindow();
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    xcb_window_t id() const { return id_; }
    // What Ctrl+C in the box copies.
    std::u32string copy_text() const;
    WindowPixels& pixels() { return pixels_; }

    // Its events; a key, click or close that answers the box gives the answer.
    std::optional<BoxAnswer> press(const KeyDown& down);
    std::optional<BoxAnswer> click(int x, int y);
    BoxAnswer answer_on_close() const { return dialog_.answer_on_close(); }
    BoxAnswer answer_of(int button) const { return dialog_.answer_of(button); }
    int focused() const { return dialog_.focused(); }
    const MessageBox& box() const { return box_; }
    void mapped();
    void exposed() { due_ = true; }
    // Paints the box when it changed or was exposed, and the pixels may change.
    void paint();

private:
    Connection& connection_;
    MessageBox box_;
    BoxDialog dialog_;
    int factor_;
    xcb_window_t id_ = 0;
    WindowPixels pixels_;
    std::unique_ptr<Picture> enlarged_from_;  // The box at factor 1, where the factor is more.
    bool window_manager_ = false;
    bool due_ = false;  // Painted once it shows, and again when it changes.
};

}  // namespace console::x11
