// SPDX-License-Identifier: GPL-2.0-or-later
// Does to the program's window what the system or another program may do, from inside the
// Wine prefix, or reads what only the system knows of it. Usage: window_command COMMAND [FILE]
//   maximise, resize, minimise, restore   as the window's buttons or another program would
//   end_session         a log-off: the query, then its end; returns once the window answered
//   cancelled_session   a log-off that another program cancelled: the query, then no end
//   client FILE         writes the client area's size, "WIDTH HEIGHT", to FILE
//   box_text TITLE FILE writes the text that the box titled TITLE shows to FILE
//   await_foreground TITLE  returns once the window titled TITLE is the foreground window,
//                       the one that the system gives the keys to (4 after 30 s without)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool is(const char* command, const char* name) {
    return std::strcmp(command, name) == 0;
}

}  // namespace

// The box's text: that of its static controls that hold any (the box has no icon).
BOOL CALLBACK add_static_text(HWND child, LPARAM text) {
    char class_name[32] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    char part[2048] = {};
    if (lstrcmpiA(class_name, "Static") == 0 && GetWindowTextA(child, part, sizeof part) > 0)
        reinterpret_cast<std::string*>(text)->append(part);
    return TRUE;
}

int write_box_text(const char* title, const char* file) {
    const HWND box = FindWindowA(nullptr, title);
    if (!box) return 3;
    std::string text;
    EnumChildWindows(box, add_static_text, reinterpret_cast<LPARAM>(&text));
    FILE* out = std::fopen(file, "wb");
    if (!out) return 6;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}

// The window whose coming to the foreground is awaited, and whether it came.
HWND awaited_window = nullptr;
bool awaited_came = false;

void CALLBACK on_foreground(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
    if (window != awaited_window) return;
    awaited_came = true;
    PostQuitMessage(0);
}

int await_foreground(const char* title) {
    awaited_window = FindWindowA(nullptr, title);
    if (!awaited_window) return 3;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND,
                                               nullptr, on_foreground, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 5;
    // Looked at once the hook listens, so that a change in between is not missed.
    if (GetForegroundWindow() == awaited_window) awaited_came = true;
    if (!awaited_came) {
        SetTimer(nullptr, 0, 30000, nullptr);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
            DispatchMessageA(&message);
    }
    UnhookWinEvent(hook);
    return awaited_came ? 0 : 4;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* command = argv[1];
    if (is(command, "box_text")) return argc == 4 ? write_box_text(argv[2], argv[3]) : 2;
    if (is(command, "await_foreground")) return argc == 3 ? await_foreground(argv[2]) : 2;
    const HWND window = FindWindowA(nullptr, "Untitled");
    if (!window) return 3;
    if (is(command, "maximise")) {
        ShowWindow(window, SW_MAXIMIZE);
    } else if (is(command, "resize")) {
        SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    } else if (is(command, "minimise")) {
        ShowWindow(window, SW_MINIMIZE);
    } else if (is(command, "restore")) {
        ShowWindow(window, SW_RESTORE);
    } else if (is(command, "end_session")) {
        // As the system does at log-off: ask, then tell; the second returns once the program
        // has finished with it.
        if (!SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) return 4;
        SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    } else if (is(command, "cancelled_session")) {
        if (!SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) return 4;
        SendMessageA(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    } else if (is(command, "client") && argc == 3) {
        RECT client{};
        if (!GetClientRect(window, &client)) return 5;
        FILE* out = std::fopen(argv[2], "wb");
        if (!out) return 6;
        std::fprintf(out, "%ld %ld\n", client.right - client.left, client.bottom - client.top);
        std::fclose(out);
    } else {
        return 2;
    }
    return 0;
}
