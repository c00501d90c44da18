// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/box_window.h"

#include "console/model/picture.h"
#include "console/model/title_bar.h"

namespace console::wayland {

BoxWindow::BoxWindow(const Globals& globals, const MessageBox& box, int factor,
                     std::function<void()> closed)
    : linux_hosts::BoxWindow(box, TitleBar::columns_for(BarButtons::box, box.title)),
      window_(globals, Toplevel::Kind::box, box.title, dialog().columns(), dialog().rows(), factor,
              Toplevel::Events{std::move(closed), {}}) {
    paint();
}

void BoxWindow::paint() {
    const CellArea all{1, dialog().rows(), 1, dialog().columns()};
    paint_cell_colours(dialog().screen(), {}, all, window_.picture(), window_.picture_pitch());
    window_.mark_changed(all);
    window_.show();
}

}  // namespace console::wayland
