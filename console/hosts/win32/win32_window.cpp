// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host's picture: the DIB section it paints into, the window's size and scale, full
// screen, and the blink timer.
#include <algorithm>

#include "console/hosts/win32/win32_host.h"
#include "console/model/blink.h"
#include "console/model/cell_changes.h"

namespace console::win32 {

namespace {

constexpr UINT_PTR blink_timer_id = 1;

UINT window_dpi(HWND window) {
    using GetDpi = UINT(WINAPI*)(HWND);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    const auto get = user32 ? reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
                                  GetProcAddress(user32, "GetDpiForWindow")))
                            : nullptr;
    const UINT dpi = get ? get(window) : 96;
    return dpi ? dpi : 96;
}

}  // namespace

int Win32Host::scale() const {
    if (full_screen_) {
        RECT client{};
        GetClientRect(window_, &client);
        return std::max<int>(1, std::min((client.right - client.left) / picture_width,
                                         (client.bottom - client.top) / picture_height));
    }
    // The largest whole factor the monitor's density holds: 1.5 times stays 1.
    return std::max<int>(1, static_cast<int>(dpi_ / 96));
}

RECT Win32Host::picture_rect() const {
    RECT client{};
    GetClientRect(window_, &client);
    const int factor = scale();
    const int left = (client.right - picture_width * factor) / 2;
    const int top = (client.bottom - picture_height * factor) / 2;
    return {std::max(0, left), std::max(0, top), std::max(0, left) + picture_width * factor,
            std::max(0, top) + picture_height * factor};
}

BlinkPhase Win32Host::phase(Clock::time_point now) const {
    return blink_phase(now - start_, now - blink_epoch_);
}

void Win32Host::take_screen() {
    if (!console_->published_screen(shown_, generation_)) return;
    blink_epoch_ = Clock::now();
    blinking_text_ = has_blinking_text(shown_);
}

void Win32Host::update_picture() {
    const BlinkPhase now = phase(Clock::now());
    std::optional<CellArea> area =
        repaint_all_ ? CellArea{} : changed_cells(painted_, painted_phase_, shown_, now);
    painted_ = shown_;
    painted_phase_ = now;
    plan_blink();
    if (!area) return;
    paint_cells(shown_, now, *area, pixels_, picture_width);
    GdiFlush();
    // Only the changed cells reach the window.
    const RECT picture = picture_rect();
    const int factor = scale();
    RECT cells{picture.left + (area->first_column - 1) * 8 * factor,
               picture.top + (area->first_row - 1) * 16 * factor,
               picture.left + area->last_column * 8 * factor,
               picture.top + area->last_row * 16 * factor};
    InvalidateRect(window_, repaint_all_ ? nullptr : &cells, FALSE);
    repaint_all_ = false;
}

void Win32Host::plan_blink() {
    // The timer runs only while something blinks: a still screen wakes nobody.
    const bool wanted = shown_.cursor_shown() || blinking_text_;
    if (wanted == blink_timer_) return;
    blink_timer_ = wanted;
    if (wanted)
        SetTimer(window_, blink_timer_id, static_cast<UINT>(cursor_blink.count()), nullptr);
    else
        KillTimer(window_, blink_timer_id);
}

void Win32Host::paint_window() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const RECT picture = picture_rect();
    // Black around the picture where the window is larger (full screen).
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT margins[] = {{0, 0, client.right, picture.top},
                            {0, picture.bottom, client.right, client.bottom},
                            {0, picture.top, picture.left, picture.bottom},
                            {picture.right, picture.top, client.right, picture.bottom}};
    for (const RECT& margin : margins)
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(dc, &margin, black);
    const int factor = scale();
    if (factor == 1) {
        BitBlt(dc, picture.left, picture.top, picture_width, picture_height, picture_dc_, 0, 0,
               SRCCOPY);
    } else {
        // Whole factors, each pixel repeated: never blurred.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, picture.left, picture.top, picture_width * factor, picture_height * factor,
                   picture_dc_, 0, 0, picture_width, picture_height, SRCCOPY);
    }
    EndPaint(window_, &paint);
}

void Win32Host::place_window() {
    dpi_ = window_dpi(window_);
    const int factor = scale();
    RECT frame{0, 0, picture_width * factor, picture_height * factor};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    placing_ = true;
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    repaint_all_ = true;
}

void Win32Host::keep_size() {
    if (placing_ || full_screen_ || !window_) return;
    if (IsZoomed(window_)) {
        // Maximising would stretch the window: it keeps the picture's size instead.
        placing_ = true;
        ShowWindow(window_, SW_RESTORE);
        placing_ = false;
    }
    RECT client{};
    GetClientRect(window_, &client);
    const int factor = scale();
    if (client.right != picture_width * factor || client.bottom != picture_height * factor)
        place_window();
    repaint_all_ = true;
    update_picture();
}

void Win32Host::toggle_full_screen() {
    placing_ = true;
    if (!full_screen_) {
        GetWindowPlacement(window_, &windowed_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& area = monitor.rcMonitor;
        full_screen_ = true;
        SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_FRAMECHANGED);
    } else {
        full_screen_ = false;
        SetWindowLongPtrA(window_, GWL_STYLE, window_style | WS_VISIBLE);
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        placing_ = false;
        place_window();
    }
    placing_ = false;
    repaint_all_ = true;
    update_picture();
}

}  // namespace console::win32
