// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/box_window.h"

#include "console/model/picture.h"
#include "console/model/title_bar.h"

namespace console::wayland {

BoxWindow::BoxWindow(const Globals& globals, const MessageBox& box, int factor,
                     std::function<void()> closed)
    : box_(box),
      dialog_(box, TitleBar::columns_for(BarButtons::box, box.title)),
      window_(globals, Toplevel::Kind::box, box.title, dialog_.columns(), dialog_.rows(), factor,
              Toplevel::Events{std::move(closed), {}}) {
    paint();
}

std::optional<BoxAnswer> BoxWindow::press(const KeyDown& down, bool repeat) {
    const int focused = dialog_.focused();
    const std::optional<BoxAnswer> answer = dialog_.press(down, repeat);
    if (!answer && dialog_.focused() != focused) paint();
    return answer;
}

std::optional<BoxAnswer> BoxWindow::click(double x, double y) const {
    const std::optional<PicturePoint> at = window_.point(x, y);
    if (!at) return std::nullopt;
    return dialog_.click(at->x, at->y);
}

void BoxWindow::paint() {
    const CellArea all{1, dialog_.rows(), 1, dialog_.columns()};
    paint_cell_colours(dialog_.screen(), {}, all, window_.picture(), window_.picture_pitch());
    window_.mark_changed(all);
    window_.show();
}

}  // namespace console::wayland
