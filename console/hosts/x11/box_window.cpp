// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/box_window.h"

#include <array>

#include "console/hosts/x11/main_window.h"
#include "console/hosts/x11/window_hints.h"

namespace console::x11 {

namespace {

constexpr std::uint32_t box_events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                     XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                     XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_EXPOSURE |
                                     XCB_EVENT_MASK_STRUCTURE_NOTIFY;

}  // namespace

BoxWindow::BoxWindow(Connection& connection, const MessageBox& box, int factor, Rect monitor)
    : linux_hosts::BoxWindow(box),
      connection_(connection),
      factor_(factor),
      id_(xcb_generate_id(connection.xcb())),
      pixels_(connection, id_) {
    xcb_connection_t* c = connection_.xcb();
    const int width = dialog().width() * factor_;
    const int height = dialog().height() * factor_;
    const Rect at = centred_on(monitor, width, height);
    const std::array<std::uint32_t, 2> values = {connection_.screen().black_pixel, box_events};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, connection_.root(),
                      static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, connection_.screen().root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
    const Atoms& atoms = connection_.atoms();
    identify_window(connection_, id_, box.title, atoms.net_wm_window_type_dialog);
    // Above the other windows, as a system-modal box is; the window manager reads it at the map.
    connection_.set_property(id_, atoms.net_wm_state, XCB_ATOM_ATOM, &atoms.net_wm_state_above, 1);
    const auto hints = normal_hints({width, height, true, at});
    connection_.set_property(id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints.data(),
                             hints.size());
    pixels_.resize(width, height);
    xcb_map_window(c, id_);
    // Without a window manager the box is viewable at once, and takes the keyboard before any
    // of it shows; a window manager maps it itself, and is asked once it has.
    window_manager_ = connection_.window_manager_running();
    if (!window_manager_)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, id_, XCB_CURRENT_TIME);
}

BoxWindow::~BoxWindow() {
    xcb_destroy_window(connection_.xcb(), id_);
}

void BoxWindow::mapped() {
    if (window_manager_) give_focus(connection_, id_);
}

void BoxWindow::paint() {
    if (!due_ || pixels_.busy() || !pixels_.pixels()) return;
    const CellArea all{1, dialog().rows(), 1, dialog().columns()};
    const int width = pixels_.width();
    if (factor_ == 1) {
        paint_cells(dialog().screen(), {}, all, pixels_.pixels(), width);
    } else {
        if (!enlarged_from_) enlarged_from_ = std::make_unique<Picture>();
        paint_cells(dialog().screen(), {}, all, enlarged_from_->data(), picture_width);
        enlarge(enlarged_from_->data(), picture_width, cell_pixels(all), {factor_, 0, 0},
                pixels_.pixels(), width, width, pixels_.height());
    }
    pixels_.show({0, 0, width, pixels_.height()});
    due_ = false;
}

}  // namespace console::x11
