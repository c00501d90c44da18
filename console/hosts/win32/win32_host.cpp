// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host: the window procedure, the keys and the message boxes.
#include "console/hosts/win32/win32_host.h"

#include <cstdio>
#include <utility>

#include "console/hosts/win32/ansi_code_page.h"
#include "console/hosts/win32/win32_keys.h"
#include "console/model/pc_keys.h"

namespace console::win32 {

namespace {

constexpr char class_name[] = "PersonalPageConsole";

bool held(int virtual_key) {
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

bool switched_on(int virtual_key) {
    return (GetKeyState(virtual_key) & 1) != 0;
}

Modifiers modifiers_held() {
    return {held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)};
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
    const auto set = user32_function<SetContext>("SetProcessDpiAwarenessContext");
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    if (set) set(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
}

}  // namespace

Win32Host::Win32Host() : start_(Clock::now()), page_(ansi_code_page(GetACP())), glyphs_(page_) {
    windowed_.length = sizeof windowed_;
}

Win32Host::~Win32Host() {
    close_reader();
    if (picture_dc_) {
        SelectObject(picture_dc_, old_bitmap_);
        DeleteDC(picture_dc_);
    }
    if (picture_bitmap_) DeleteObject(picture_bitmap_);
    if (large_icon_) DestroyIcon(large_icon_);
    if (small_icon_) DestroyIcon(small_icon_);
}

bool Win32Host::open() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // The program's own icon, from its resources, at the sizes the system shows.
    large_icon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(program_icon),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    small_icon_ = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(program_icon),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    WNDCLASSEXA window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.hIcon = large_icon_;
    window_class.hIconSm = small_icon_;
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = class_name;
    if (!RegisterClassExA(&window_class)) return false;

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
    set_icons();
    add_menu_entries();
    open_reader();
    place_window();
    ShowWindow(window_, SW_SHOWNORMAL);
    return true;
}

int Win32Host::run(const Program& program) {
    // The program's first screens and its end only post messages, which wait in the queue
    // until the loop below takes them.
    const std::unique_ptr<RunningProgram> running = start_program(*this, program);
    program_ = &running->window();
    MSG message;
    while (!ended_ && !session_over_ && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (!ended_) {
        // The session ended before the program could stop (a box waits for its answer, or
        // the stop took longer than the wait): the system ends the process now anyway, and the
        // page already holds exactly its completed records, since nothing is buffered.
        ExitProcess(0);
    }
    running->join();
    return 0;
}

void Win32Host::screen_changed() {
    wake_.request([this] { return PostMessageA(window_, wake_message, 0, 0) != 0; });
}

void Win32Host::program_ended() {
    {
        std::lock_guard<std::mutex> lock(end_mutex_);
        ended_ = true;
    }
    end_.notify_all();
    PostMessageA(window_, wake_message, 0, 0);
}

BoxAnswer Win32Host::show_message_box(const MessageBox& box) {
    // No owner: the window goes on painting on its own thread while the box waits.
    const bool asks = box.buttons == BoxButtons::yes_no;
    const UINT type = asks ? MB_YESNO | MB_SYSTEMMODAL | MB_DEFBUTTON1 : MB_OK | MB_SYSTEMMODAL;
    box_open_ = true;
    const int answer = MessageBoxA(nullptr, box.text.c_str(), box.title.c_str(), type);
    box_open_ = false;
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
        {WM_WINDOWPOSCHANGED, &Win32Host::on_window_pos_changed},
        {WM_DPICHANGED, &Win32Host::on_dpi_changed},
        {WM_DISPLAYCHANGE, &Win32Host::on_display_changed},
        {WM_DESTROY, &Win32Host::on_destroy},
        {WM_LBUTTONDOWN, &Win32Host::on_left_button_down},
        {WM_MOUSEMOVE, &Win32Host::on_mouse_move},
        {WM_LBUTTONUP, &Win32Host::on_left_button_up},
        {WM_RBUTTONDOWN, &Win32Host::on_right_button_down},
        {WM_CAPTURECHANGED, &Win32Host::on_capture_changed},
        {WM_INITMENUPOPUP, &Win32Host::on_init_menu_popup},
        {WM_GETOBJECT, &Win32Host::on_get_object},
    };
    // The window's first messages arrive before CreateWindowExA has returned it.
    if (!window_) window_ = window;
    // A wake whose message found the queue full: this message takes the screen instead.
    if (message != wake_message && program_ && wake_.take_missed()) {
        take_screen();
        update_picture();
    }
    for (const auto& [handled, handler] : handlers) {
        if (handled != message) continue;
        if (const Reply reply = (this->*handler)(w, l)) return *reply;
        break;
    }
    return DefWindowProcA(window_, message, w, l);
}

Win32Host::Reply Win32Host::on_wake(WPARAM, LPARAM) {
    wake_.arrived();
    take_screen();
    update_picture();
    return 0;
}

Win32Host::Reply Win32Host::on_timer(WPARAM timer, LPARAM) {
    if (timer == clipboard_timer_id)
        use_clipboard();
    else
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

Win32Host::Reply Win32Host::on_char(WPARAM character, LPARAM) {
    if (const std::optional<Key> key = key_of_character(character, modifiers_held()))
        program_->press_key(*key);
    return 0;
}

Win32Host::Reply Win32Host::on_system_char(WPARAM, LPARAM) {
    return 0;  // Alt with a key is a two-byte key from its key-down, never a character.
}

Win32Host::Reply Win32Host::on_system_command(WPARAM command, LPARAM) {
    switch (command & 0xFFF0) {
        case SC_KEYMENU:
            // A lone Alt (or F10) would enter the menu and swallow the next key.
            return 0;
        case menu_copy:
            copy();
            return 0;
        case menu_paste:
            paste();
            return 0;
        default:
            return std::nullopt;
    }
}

Win32Host::Reply Win32Host::on_close(WPARAM, LPARAM) {
    program_->request_close();
    return 0;
}

Win32Host::Reply Win32Host::on_query_end_session(WPARAM, LPARAM) {
    // Another program or the user may still cancel the log-off: nothing ends yet.
    return TRUE;
}

Win32Host::Reply Win32Host::on_end_session(WPARAM ending, LPARAM) {
    // A cancelled log-off changes nothing.
    if (!ending) return 0;
    // The session ends once this returns. The program stops at its next check, so that the
    // page keeps exactly its completed records; the wait is short, so that the system does not
    // report the window as preventing the sign-out, and none at all while a box waits for its
    // answer, since the program cannot stop before it.
    program_->request_close();
    session_over_ = true;
    if (!box_open_) {
        std::unique_lock<std::mutex> lock(end_mutex_);
        end_.wait_for(lock, session_end_wait, [this] { return ended_.load(); });
    }
    // The message loop looks at the session's end when a posted message wakes it.
    PostMessageA(window_, wake_message, 0, 0);
    return 0;
}

Win32Host::Reply Win32Host::on_window_pos_changed(WPARAM, LPARAM position) {
    const auto* change = reinterpret_cast<const WINDOWPOS*>(position);
    if (refit_wanted(IsIconic(window_) != 0, (change->flags & SWP_NOSIZE) == 0)) keep_size();
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_dpi_changed(WPARAM dpi, LPARAM suggested) {
    dpi_ = HIWORD(dpi);
    if (full_screen_) {
        fit_full_screen();
    } else {
        // Where the system put the window, so that it stays on the monitor it was moved to;
        // the size is the new factor's, not the system's scaled guess.
        const auto* rect = reinterpret_cast<const RECT*>(suggested);
        place_window(POINT{rect->left, rect->top});
    }
    return 0;
}

Win32Host::Reply Win32Host::on_display_changed(WPARAM, LPARAM) {
    if (full_screen_) fit_full_screen();
    return std::nullopt;
}

Win32Host::Reply Win32Host::on_destroy(WPARAM, LPARAM) {
    return 0;
}

bool Win32Host::key_down(WPARAM virtual_key, LPARAM flags) {
    KeyDownFacts facts;
    facts.virtual_key = static_cast<unsigned>(virtual_key);
    facts.extended = (flags & (1 << 24)) != 0;
    facts.repeat = (flags & (1 << 30)) != 0;
    facts.modifiers = modifiers_held();
    facts.lock_on = switched_on(static_cast<int>(virtual_key));
    if (facts.modifiers.ctrl && facts.modifiers.alt) {
        // TranslateMessage has queued the key's character, if it has one, before the key-down
        // is handled.
        MSG queued;
        facts.character_queued =
            PeekMessageA(&queued, window_, WM_CHAR, WM_DEADCHAR, PM_NOREMOVE | PM_NOYIELD) != 0;
    }
    const KeyReply reply = reply_to_key_down(facts);
    carry_out(hand_over(*program_, reply.down));
    return reply.handled;
}

void Win32Host::carry_out(KeyAction action) {
    switch (action) {
        case KeyAction::full_screen:
            toggle_full_screen();
            break;
        case KeyAction::paste:
            paste();
            break;
        case KeyAction::copy:
            copy();
            break;
        default:
            break;
    }
}

}  // namespace console::win32

namespace console {

int run_program(const Program& program) {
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
