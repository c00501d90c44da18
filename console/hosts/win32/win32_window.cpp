// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host's picture: the DIB section it paints into, the window's size and scale, full
// screen, and the blink timer.
#include "console/hosts/win32/win32_host.h"

namespace console::win32 {

namespace {

UINT window_dpi(HWND window) {
    using GetDpi = UINT(WINAPI*)(HWND);
    static const auto get = user32_function<GetDpi>("GetDpiForWindow");
    const UINT dpi = get ? get(window) : 96;
    return dpi ? dpi : 96;
}

Rect rect_of(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RECT system_rect(const Rect& r) {
    return {r.x, r.y, r.right(), r.bottom()};
}

}  // namespace

FrameFacts Win32Host::frame_facts() const {
    FrameFacts facts;
    facts.dpi = dpi_;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE));
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
    RECT frame{0, 0, 0, 0};
    if (adjust && adjust(&frame, style, FALSE, extended, dpi_))
        facts.frame_at_dpi = Insets{-frame.left, -frame.top, frame.right, frame.bottom};
    RECT window{}, client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    POINT corner{0, 0};
    ClientToScreen(window_, &corner);
    facts.frame_now = {corner.x - window.left, corner.y - window.top,
                       window.right - (corner.x + client.right),
                       window.bottom - (corner.y + client.bottom)};
    return facts;
}

void Win32Host::apply(const Layout& layout) {
    const bool moved = !(layout == layout_);
    layout_ = layout;
    place_reader(layout);
    placing_ = true;
    SetWindowPos(window_, full_screen_ ? HWND_TOP : nullptr, layout.window.x, layout.window.y,
                 layout.window.width, layout.window.height,
                 (full_screen_ ? 0 : SWP_NOZORDER) | SWP_NOACTIVATE);
    placing_ = false;
    // The picture keeps its pixels; only its place and factor in the window may be new.
    if (moved) InvalidateRect(window_, nullptr, FALSE);
}

WindowView::Time Win32Host::since_open() const {
    return std::chrono::duration_cast<WindowView::Time>(Clock::now() - start_);
}

void Win32Host::take_screen() {
    if (view_.take(*program_, since_open())) tell_readers();
}

void Win32Host::update_picture() {
    const WindowView::Time now = since_open();
    const BlinkPhase phase = view_.phase(now);
    const std::optional<CellArea> area = view_.due(phase);
    const bool whole = view_.whole_due();
    if (area) {
        paint_cells(view_.screen(), phase, *area, pixels_, picture_width, glyphs_);
        GdiFlush();
    }
    // The window shows the DIB section, which keeps its pixels: once painted there, the frame
    // is the window's, whenever the system asks for the paint.
    view_.mark_shown(phase);
    plan_blink(now);
    if (!area) return;
    // Only the changed cells reach the window, unless the whole of it is new.
    const RECT cells = system_rect(cells_in_client(layout_, *area));
    InvalidateRect(window_, whole ? nullptr : &cells, FALSE);
}

void Win32Host::plan_blink(WindowView::Time now) {
    // The window sleeps until the picture next turns, and while nothing blinks until the next
    // screen: a still screen wakes nobody. The same timer's id replaces its earlier time.
    if (const std::optional<WindowView::Time> next = view_.until_next_blink(now))
        SetTimer(window_, blink_timer_id, static_cast<UINT>(sleep_ms(*next)), nullptr);
    else
        KillTimer(window_, blink_timer_id);
}

void Win32Host::paint_window() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    const RECT picture = system_rect(layout_.picture);
    // Black around the picture where the window is larger (full screen).
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT margins[] = {{0, 0, client.right, picture.top},
                            {0, picture.bottom, client.right, client.bottom},
                            {0, picture.top, picture.left, picture.bottom},
                            {picture.right, picture.top, client.right, picture.bottom}};
    for (const RECT& margin : margins)
        if (margin.right > margin.left && margin.bottom > margin.top) FillRect(dc, &margin, black);
    if (layout_.factor == 1) {
        BitBlt(dc, picture.left, picture.top, picture_width, picture_height, picture_dc_, 0, 0,
               SRCCOPY);
    } else {
        // Whole factors, each pixel repeated: never blurred.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, picture.left, picture.top, layout_.picture.width, layout_.picture.height,
                   picture_dc_, 0, 0, picture_width, picture_height, SRCCOPY);
    }
    EndPaint(window_, &paint);
}

void Win32Host::set_icons() {
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
}

void Win32Host::place_window(std::optional<POINT> origin) {
    dpi_ = window_dpi(window_);
    RECT now{};
    GetWindowRect(window_, &now);
    const POINT corner = origin.value_or(POINT{now.left, now.top});
    apply(windowed_layout(frame_facts(), corner.x, corner.y));
}

void Win32Host::fit_full_screen() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    apply(full_screen_layout(rect_of(monitor.rcMonitor)));
}

void Win32Host::keep_size() {
    if (placing_ || !window_) return;
    if (full_screen_) {
        RECT client{};
        GetClientRect(window_, &client);
        if (client.right != layout_.client_width || client.bottom != layout_.client_height)
            fit_full_screen();
        return;
    }
    if (IsZoomed(window_)) {
        // Maximising would stretch the window: it keeps the picture's size instead.
        placing_ = true;
        ShowWindow(window_, SW_RESTORE);
        placing_ = false;
    }
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right != layout_.client_width || client.bottom != layout_.client_height ||
        window_dpi(window_) != dpi_)
        place_window();
}

void Win32Host::toggle_full_screen() {
    placing_ = true;
    if (!full_screen_) {
        GetWindowPlacement(window_, &windowed_);
        full_screen_ = true;
        SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        placing_ = false;
        fit_full_screen();
    } else {
        full_screen_ = false;
        SetWindowLongPtrA(window_, GWL_STYLE, window_style | WS_VISIBLE);
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        placing_ = false;
        place_window();
    }
    InvalidateRect(window_, nullptr, FALSE);
}

}  // namespace console::win32
