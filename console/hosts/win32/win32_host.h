// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The Win32 host: the window, its picture and its keys, on the process's main thread. Only
// console/hosts/win32 includes <windows.h> for the window.
#include <windows.h>
// The runtime has a MessageBox of its own; the system's is called by its ANSI name.
#undef MessageBox

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "console/host.h"
#include "console/hosts/win32/resource_ids.h"
#include "console/hosts/win32/wake_latch.h"
#include "console/hosts/win32/window_layout.h"
#include "console/model/code_page.h"
#include "console/model/glyphs.h"
#include "console/model/picture.h"
#include "console/model/reader_events.h"
#include "console/model/selection.h"
#include "console/model/window_view.h"
#include "console/run_program.h"
#include "console/start_program.h"

namespace console::win32 {

class ScreenAccessible;
class ScreenProvider;
struct ReaderSource;

// A function of user32 that older systems lack, looked up at run time; null where it is
// missing.
template <typename Function>
Function user32_function(const char* name) {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
               : nullptr;
}

// Posted by the program thread: a new screen was published, or the program ended.
constexpr UINT wake_message = WM_APP + 1;

// The program's icon among its resources.
constexpr WORD program_icon = PROGRAM_ICON;

// How long the end of a session waits for the program to stop: well inside the time after
// which the system reports the window as preventing the sign-out.
constexpr auto session_end_wait = std::chrono::seconds(5);

// The timers of the window thread: the picture's next turn, and the next try of a clipboard
// that another program held open.
constexpr UINT_PTR blink_timer_id = 1;
constexpr UINT_PTR clipboard_timer_id = 2;

// The entries the host adds to the window's system menu (the system's own commands are from
// 0xF000, and it keeps the low four bits of each command to itself).
constexpr UINT menu_copy = 0x0010;
constexpr UINT menu_paste = 0x0020;

// The window's frame: a fixed border, the system menu and the three buttons.
constexpr DWORD window_style =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

class Win32Host final : public Host {
public:
    Win32Host();
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    // Opens the window; false when none can be made. Then runs the program until it ends.
    bool open();
    int run(const Program& program);

    void screen_changed() override;
    BoxAnswer show_message_box(const MessageBox& box) override;
    void program_ended() override;

    // The window procedure: one small handler a message.
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    using Clock = std::chrono::steady_clock;

    // The messages (win32_host.cpp), one handler each: the message's result, or nothing to
    // leave it to the default handling.
    using Reply = std::optional<LRESULT>;
    Reply on_wake(WPARAM, LPARAM);
    Reply on_timer(WPARAM, LPARAM);
    Reply on_paint(WPARAM, LPARAM);
    Reply on_erase_background(WPARAM, LPARAM);
    Reply on_key_down(WPARAM virtual_key, LPARAM flags);
    Reply on_key_up(WPARAM, LPARAM);
    Reply on_char(WPARAM byte, LPARAM);
    Reply on_system_char(WPARAM, LPARAM);
    Reply on_system_command(WPARAM command, LPARAM);
    Reply on_close(WPARAM, LPARAM);
    Reply on_query_end_session(WPARAM, LPARAM);
    Reply on_end_session(WPARAM ending, LPARAM);
    Reply on_window_pos_changed(WPARAM, LPARAM position);
    Reply on_dpi_changed(WPARAM dpi, LPARAM suggested);
    Reply on_display_changed(WPARAM, LPARAM);
    Reply on_destroy(WPARAM, LPARAM);
    Reply on_left_button_down(WPARAM, LPARAM point);
    Reply on_mouse_move(WPARAM, LPARAM point);
    Reply on_left_button_up(WPARAM, LPARAM point);
    Reply on_right_button_down(WPARAM, LPARAM);
    Reply on_capture_changed(WPARAM, LPARAM);
    Reply on_init_menu_popup(WPARAM menu, LPARAM window_menu);
    Reply on_get_object(WPARAM, LPARAM object);

    // Keys (win32_host.cpp).
    bool key_down(WPARAM virtual_key, LPARAM flags);
    // What only the window carries out of a key's action: full screen, a paste, a copy.
    void carry_out(KeyAction action);

    // The selection and the clipboard (win32_selection.cpp).
    void add_menu_entries();
    std::optional<CellPoint> cell_under(LPARAM point, bool nearest) const;
    void end_drag(CellPoint cell);
    void paste();
    void copy();
    // Tries what waits for the clipboard; again on the timer while another program holds it.
    void use_clipboard();

    // A screen reader's view (win32_reader.cpp): its objects made and let go, told where the
    // picture is, and told of each new screen.
    void open_reader();
    void close_reader();
    void place_reader(const Layout& layout);
    void tell_readers();

    // The picture (win32_window.cpp).
    void set_icons();
    void take_screen();
    void update_picture();
    void paint_window();
    // Sizes the framed window for its density, its top left corner at `origin` or where it is.
    void place_window(std::optional<POINT> origin = std::nullopt);
    void fit_full_screen();
    void toggle_full_screen();
    void keep_size();
    void plan_blink(WindowView::Time now);
    WindowView::Time since_open() const;
    FrameFacts frame_facts() const;
    void apply(const Layout& layout);

    HWND window_ = nullptr;
    WindowSide* program_ = nullptr;  // The running program's side, once it started.
    WakeLatch wake_;
    std::atomic<bool> box_open_{false};  // The program thread waits in a message box.
    // The program's end, which the end of a session waits for.
    std::mutex end_mutex_;
    std::condition_variable end_;
    std::atomic<bool> ended_{false};
    bool session_over_ = false;  // The session ended: the process ends with it.

    HDC picture_dc_ = nullptr;
    HBITMAP picture_bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;  // The DIB section's 640x400 pixels, top row first.

    // The published screen and its blink, against what the picture shows of it.
    WindowView view_;
    Clock::time_point start_;  // When the window opened: the blink's clock starts there.
    // What the bytes stand for in the system's ANSI code page, the code page of the typed keys,
    // and the glyphs they are drawn with.
    CodePage page_;
    ScreenGlyphs glyphs_;

    // A drag of the left button under way (the mouse captured while it lasts), and the cell it
    // was last over.
    bool dragging_ = false;
    CellPoint drag_cell_{};
    // A paste (the ticket of its answer) and a copy (its text) that wait for the clipboard,
    // and how often they have tried it.
    std::uint64_t paste_waiting_ = 0;
    std::optional<std::u16string> copy_waiting_;
    int clipboard_tries_ = 0;

    // What the screen's readers read, their UI Automation provider and MSAA object, and the
    // text they were last told of.
    bool com_ = false;
    std::shared_ptr<ReaderSource> reader_source_;
    ScreenProvider* provider_ = nullptr;
    ScreenAccessible* accessible_ = nullptr;
    bool provider_handed_out_ = false;
    ReaderEvents reader_events_;

    bool full_screen_ = false;
    bool placing_ = false;  // Set while the host itself moves the window.
    WINDOWPLACEMENT windowed_{};
    UINT dpi_ = 96;
    Layout layout_;  // Where the window and its picture are meant to be.
    HICON large_icon_ = nullptr;
    HICON small_icon_ = nullptr;
};

}  // namespace console::win32
