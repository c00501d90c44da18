// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host's selection and clipboard: the left button selects cells, the right one
// copies a selection or else pastes, the system menu has Copy and Paste, and the clipboard's
// text is typed into the answer being read.
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "console/hosts/win32/clipboard.h"
#include "console/hosts/win32/win32_host.h"
#include "console/model/geometry.h"
#include "console/model/screen_text.h"

namespace console::win32 {

void Win32Host::add_menu_entries() {
    const HMENU menu = GetSystemMenu(window_, FALSE);
    if (!menu) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // Close has C for its key: Copy takes Y.
    AppendMenuA(menu, MF_STRING, menu_copy, "Cop&y\tCtrl+Shift+C");
    AppendMenuA(menu, MF_STRING, menu_paste, "&Paste\tCtrl+Shift+V");
}

Win32Host::Reply Win32Host::on_init_menu_popup(WPARAM menu, LPARAM window_menu) {
    // Copy has something to copy only while cells are selected.
    if (HIWORD(window_menu))
        EnableMenuItem(reinterpret_cast<HMENU>(menu), menu_copy,
                       MF_BYCOMMAND | (view_.selection() ? MF_ENABLED : MF_GRAYED));
    return std::nullopt;
}

std::optional<CellPoint> Win32Host::cell_under(LPARAM point, bool nearest) const {
    const Placement at{layout_.factor, layout_.picture.x, layout_.picture.y};
    int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    if (nearest) {
        // A drag that leaves the picture goes on from the cell nearest the pointer.
        x = std::clamp(x, at.left, at.left + picture_width * at.factor - 1);
        y = std::clamp(y, at.top, at.top + picture_height * at.factor - 1);
    }
    return cell_at(at, x, y);
}

Win32Host::Reply Win32Host::on_left_button_down(WPARAM, LPARAM point) {
    const std::optional<CellPoint> cell = cell_under(point, false);
    if (!cell || !program_) return 0;
    // The drag goes on outside the window until the button is let go.
    SetCapture(window_);
    dragging_ = true;
    drag_cell_ = *cell;
    view_.press(*cell, PointerSelection::Time(static_cast<DWORD>(GetMessageTime())));
    update_picture();
    return 0;
}

Win32Host::Reply Win32Host::on_mouse_move(WPARAM, LPARAM point) {
    if (!dragging_) return 0;
    if (const std::optional<CellPoint> cell = cell_under(point, true);
        cell && !(*cell == drag_cell_)) {
        drag_cell_ = *cell;
        view_.drag(*cell);
        update_picture();
    }
    return 0;
}

Win32Host::Reply Win32Host::on_left_button_up(WPARAM, LPARAM point) {
    if (!dragging_) return 0;
    const std::optional<CellPoint> cell = cell_under(point, true);
    end_drag(cell.value_or(drag_cell_));
    ReleaseCapture();
    return 0;
}

Win32Host::Reply Win32Host::on_capture_changed(WPARAM, LPARAM) {
    // Another window took the mouse during a drag (a box, the task switcher): the drag ends
    // where the pointer was last.
    if (dragging_) end_drag(drag_cell_);
    return 0;
}

void Win32Host::end_drag(CellPoint cell) {
    dragging_ = false;
    view_.release(cell);
    update_picture();
}

Win32Host::Reply Win32Host::on_right_button_down(WPARAM, LPARAM) {
    // As in the system's own console windows: a right click copies what is selected and ends
    // the selection, and with nothing selected it pastes.
    if (dragging_) return 0;
    if (view_.selection()) {
        copy();
        view_.clear_selection();
        update_picture();
    } else {
        paste();
    }
    return 0;
}

void Win32Host::paste() {
    // The text goes into the answer being read now, whenever the clipboard lets it be read.
    const std::uint64_t ticket = program_ ? program_->paste_ticket() : 0;
    if (ticket == 0) return;
    paste_waiting_ = ticket;
    clipboard_tries_ = 0;
    use_clipboard();
}

void Win32Host::copy() {
    const std::optional<Selection>& selected = view_.selection();
    if (!selected) return;
    copy_waiting_ = utf16_of(copied_text(view_.published(), *selected, page_, U"\r\n"));
    clipboard_tries_ = 0;
    use_clipboard();
}

void Win32Host::use_clipboard() {
    // A copy asked for before a paste goes first, so that the paste types what was copied.
    if (copy_waiting_ && put_clipboard_text(window_, *copy_waiting_)) copy_waiting_.reset();
    if (!copy_waiting_ && paste_waiting_ != 0) {
        if (const std::optional<std::u16string> text = clipboard_text(window_)) {
            const std::uint64_t ticket = std::exchange(paste_waiting_, 0);
            if (!text->empty()) program_->paste(ticket, pasted_bytes(*text, GetACP()));
        }
    }
    if (!copy_waiting_ && paste_waiting_ == 0) {
        KillTimer(window_, clipboard_timer_id);
        return;
    }
    if (++clipboard_tries_ >= clipboard_tries) {
        // Another program has held the clipboard for too long: this paste or copy is given
        // up rather than kept for a moment the user no longer expects it.
        copy_waiting_.reset();
        paste_waiting_ = 0;
        KillTimer(window_, clipboard_timer_id);
        return;
    }
    SetTimer(window_, clipboard_timer_id, clipboard_retry_ms, nullptr);
}

}  // namespace console::win32
