// SPDX-License-Identifier: GPL-2.0-or-later
// Does to the program's window what the system or another program may do, from inside the
// Wine prefix. Usage: window_command maximise | resize | end_session
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HWND window = FindWindowA(nullptr, "Untitled");
    if (!window) return 3;
    if (std::strcmp(argv[1], "maximise") == 0) {
        ShowWindow(window, SW_MAXIMIZE);
    } else if (std::strcmp(argv[1], "resize") == 0) {
        SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    } else if (std::strcmp(argv[1], "end_session") == 0) {
        // As the system does at log-off: ask, then tell; the second returns once the program
        // has finished with it.
        if (!SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) return 4;
        SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    } else {
        return 2;
    }
    return 0;
}
