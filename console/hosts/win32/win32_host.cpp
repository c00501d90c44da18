// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host: the window procedure, the keys and the message boxes.
#include "console/hosts/win32/win32_host.h"

#include <cstdio>
#include <utility>

#include "console/hosts/win32/win32_keys.h"
#include "console/model/pc_keys.h"
#include "console/run_program.h"

namespace console::win32 {

namespace {

constexpr char class_name[] = "PersonalPageConsole";

bool held(int virtual_key) {
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

bool switched_on(int virtual_key) {
    return (GetKeyState(virtual_key) & 1) != 0;
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(l);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!host) return DefWindowProcA(window, message, w, l);
    return host->handle(window, message, w, l);
}

// Per-monitor awareness where the system has it: the host scales the picture itself, by whole
// factors, instead of letting the system blur it.
void become_dpi_aware() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32) return;
    const auto set = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (set) set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
}

}  // namespace

Win32Host::Win32Host() : start_(Clock::now()), blink_epoch_(start_) {
    windowed_.length = sizeof windowed_;
}

Win32Host::~Win32Host() {
    if (picture_dc_) {
        SelectObject(picture_dc_, old_bitmap_);
        DeleteDC(picture_dc_);
    }
    if (picture_bitmap_) DeleteObject(picture_bitmap_);
}

bool Win32Host::open() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = class_name;
    if (!RegisterClassA(&window_class)) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_width;
    info.bmiHeader.biHeight = -picture_height;  // Top row first, as the picture is laid out.
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture_bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    picture_dc_ = CreateCompatibleDC(nullptr);
    if (!picture_bitmap_ || !picture_dc_ || !bits) return false;
    pixels_ = static_cast<std::uint32_t*>(bits);
    old_bitmap_ = SelectObject(picture_dc_, picture_bitmap_);

    window_ = CreateWindowExA(0, class_name, "Untitled", window_style, CW_USEDEFAULT, CW_USEDEFAULT,
                              picture_width, picture_height, nullptr, nullptr, instance, this);
    if (!window_) return false;
    place_window();
    ShowWindow(window_, SW_SHOWNORMAL);
    return true;
}

int Win32Host::run(const std::function<void(Console&)>& program) {
    ProgramThread thread(*this);
    program_ = &thread;
    console_ = &thread.window();
    thread.start(program);
    MSG message;
    while (!ended_ && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    thread.join();
    return exit_code_;
}

void Win32Host::screen_changed() {
    if (!wake_due_.exchange(true)) PostMessageA(window_, wake_message, 0, 0);
}

void Win32Host::program_ended(int exit_code) {
    exit_code_ = exit_code;
    ended_ = true;
    PostMessageA(window_, wake_message, 0, 0);
}

BoxAnswer Win32Host::show_message_box(const MessageBox& box) {
    // No owner: the window goes on painting on its own thread while the box waits.
    const bool asks = box.buttons == BoxButtons::yes_no;
    const UINT type = asks ? MB_YESNO | MB_SYSTEMMODAL | MB_DEFBUTTON1 : MB_OK | MB_SYSTEMMODAL;
    const int answer = MessageBoxA(nullptr, box.text.c_str(), box.title.c_str(), type);
    if (answer == 0) return BoxAnswer::failed;
    if (!asks) return BoxAnswer::ok;
    return answer == IDNO ? BoxAnswer::no : BoxAnswer::yes;
}

LRESULT Win32Host::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    using Handler = Reply (Win32Host::*)(WPARAM, LPARAM);
    static constexpr std::pair<UINT, Handler> handlers[] = {
        {wake_message, &Win32Host::on_wake},
        {WM_TIMER, &Win32Host::on_timer},
        {WM_PAINT, &Win32Host::on_paint},
        {WM_ERASEBKGND, &Win32Host::on_erase_background},
        {WM_KEYDOWN, &Win32Host::on_key_down},
        {WM_SYSKEYDOWN, &Win32Host::on_key_down},
        {WM_KEYUP, &Win32Host::on_key_up},
        {WM_SYSKEYUP, &Win32Host::on_key_up},
        {WM_CHAR, &Win32Host::on_char},
        {WM_SYSCHAR, &Win32Host::on_system_char},
        {WM_SYSCOMMAND, &Win32Host::on_system_command},
        {WM_CLOSE, &Win32Host::on_close},
        {WM_QUERYENDSESSION, &Win32Host::on_query_end_session},
        {WM_ENDSESSION, &Win32Host::on_end_session},
        {WM_SIZE, &Win32Host::on_size},
        {WM_WINDOWPOSCHANGED, &Win32Host::on_window_pos_changed},
        {WM_DPICHANGED, &Win32Host::on_dpi_changed},
        {WM_DESTROY, &Win32Host::on_destroy},
    };
    // The window's first messages arrive before CreateWindowExA has returned it.
    if (!window_) window_ = window;
    for (const auto& [handled, handler] : handlers) {
        if (handled != message) continue;
        if (const Reply reply = (this->*handler)(w, l)) return *reply;
        break;
    }
    return DefWindowProcA(window_, message, w, l);
}

Win32Host::Reply Win32Host::on_wake(WPARAM, LPARAM) {
    wake_due_ = false;
    take_screen();
    update_picture();
    return 0;
}

Win32Host::Reply Win32Host::on_timer(WPARAM, LPARAM) {
    update_picture();
    return 0;
}

Win32Host::Reply Win32Host::on_paint(WPARAM, LPARAM) {
    paint_window();
    return 0;
}

Win32Host::Reply Win32Host::on_erase_background(WPARAM, LPARAM) {
    return 1;  // The paint covers every pixel.
}

Win32Host::Reply Win32Host::on_key_down(WPARAM virtual_key, LPARAM flags) {
    // Keys that the runtime takes never reach the default handling, which would turn Alt+F4
    // into a close and F10 or Alt into the menu.
    if (key_down(virtual_key, flags)) return 0;
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_key_up(WPARAM, LPARAM) {
    return 0;
}

Win32Host::Reply Win32Host::on_char(WPARAM byte, LPARAM) {
    character(byte);
    return 0;
}

Win32Host::Reply Win32Host::on_system_char(WPARAM, LPARAM) {
    return 0;  // Alt with a key is a two-byte key from its key-down, never a character.
}

Win32Host::Reply Win32Host::on_system_command(WPARAM command, LPARAM) {
    // A lone Alt (or F10) would enter the menu and swallow the next key.
    if ((command & 0xFFF0) == SC_KEYMENU) return 0;
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_close(WPARAM, LPARAM) {
    console_->request_close();
    return 0;
}

Win32Host::Reply Win32Host::on_query_end_session(WPARAM, LPARAM) {
    console_->request_close();
    return TRUE;
}

Win32Host::Reply Win32Host::on_end_session(WPARAM ending, LPARAM) {
    if (ending) {
        // The session ends once this returns: the program stops first, so that the page keeps
        // exactly its completed records.
        console_->request_close();
        program_->join();
    }
    return 0;
}

Win32Host::Reply Win32Host::on_size(WPARAM kind, LPARAM) {
    if (kind != SIZE_MINIMIZED) keep_size();
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_window_pos_changed(WPARAM, LPARAM) {
    keep_size();
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_dpi_changed(WPARAM dpi, LPARAM) {
    dpi_ = HIWORD(dpi);
    place_window();
    return 0;
}

Win32Host::Reply Win32Host::on_destroy(WPARAM, LPARAM) {
    return 0;
}

bool Win32Host::key_down(WPARAM virtual_key, LPARAM flags) {
    const bool repeat = (flags & (1 << 30)) != 0;
    switch (virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            console_->press_keyless();
            return true;
        case VK_CAPITAL:
        case VK_NUMLOCK:
            // Switching a lock on ends a wait; switching it off does nothing.
            if (!repeat && switched_on(static_cast<int>(virtual_key))) console_->press_keyless();
            return true;
        case VK_CANCEL:  // Ctrl+Break.
            if (!repeat) console_->press_ctrl_break();
            return true;
        default:
            break;
    }
    const Modifiers modifiers{held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)};
    const auto pc_key = pc_key_of(static_cast<unsigned>(virtual_key));
    if (!pc_key) {
        // A key of its own layout, or the keypad: its character comes as WM_CHAR; with Ctrl or
        // Alt and no character it is a key press that gives nothing.
        if (modifiers.ctrl != modifiers.alt) console_->press_keyless();
        return modifiers.alt;
    }
    // AltGr arrives as Ctrl+Alt: what it types is a character, from WM_CHAR.
    if (is_character_key(*pc_key) && modifiers.ctrl && modifiers.alt) return false;
    const KeyDown down = pc_key_down(*pc_key, modifiers);
    switch (down.action) {
        case KeyAction::key:
            console_->press_key(down.key);
            return true;
        case KeyAction::text:
            return false;  // TranslateMessage sends its WM_CHAR.
        case KeyAction::keyless:
            console_->press_keyless();
            return true;
        case KeyAction::pause:
            if (!repeat) console_->press_pause();
            return true;
        case KeyAction::ctrl_break:
            if (!repeat) console_->press_ctrl_break();
            return true;
        case KeyAction::full_screen:
            if (!repeat) toggle_full_screen();
            return true;
        case KeyAction::nothing:
            return true;
    }
    return true;
}

void Win32Host::character(WPARAM byte) {
    // Control bytes come from the keys' own key-downs (Enter, Tab, Ctrl+letters); with Ctrl
    // alone held the character is Ctrl's key, not text. AltGr (Ctrl+Alt) types characters.
    const bool alt_gr = held(VK_CONTROL) && held(VK_MENU);
    if (byte < 32 || byte == 127 || byte > 255) return;
    if (held(VK_CONTROL) && !alt_gr) return;
    console_->press_key(Key::byte(static_cast<std::uint8_t>(byte)));
}

}  // namespace console::win32

namespace console {

int run_program(const std::function<void(Console&)>& program) {
    win32::become_dpi_aware();
    win32::Win32Host host;
    if (!host.open()) {
        // A window program has no console on Windows; where one was inherited (a command
        // line, Wine) the reason still reaches it.
        std::fprintf(stderr, "The window cannot be opened (system error %lu)\n", GetLastError());
        return 1;
    }
    return host.run(program);
}

}  // namespace console
