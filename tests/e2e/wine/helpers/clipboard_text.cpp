// SPDX-License-Identifier: GPL-2.0-or-later
// Waits, from inside the Wine prefix, until the Windows clipboard holds a text: Wine brings an
// X program's clipboard over only some time after that program took it, and a paste before
// then would paste what was there before. Usage: clipboard_text await FILE (the text in UTF-8;
// the clipboard's carriage returns are not compared, since Wine turns X's line feeds into
// Windows' line ends). Returns 0 once it does, 4 after 30 s without.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring read_utf8_file(const char* name) {
    std::string bytes;
    if (FILE* in = std::fopen(name, "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, got);
        std::fclose(in);
    }
    std::wstring text(bytes.size(), L'\0');
    const int made = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         text.data(), static_cast<int>(text.size()));
    text.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return text;
}

// The clipboard's text without its carriage returns; empty when it cannot be read now.
std::wstring clipboard_text(HWND window) {
    std::wstring text;
    if (!OpenClipboard(window)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (; *units; ++units)
                if (*units != L'\r') text += *units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "await") != 0) return 2;
    const std::wstring awaited = read_utf8_file(argv[2]);
    const HWND window =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window || !AddClipboardFormatListener(window)) return 5;
    // Looked at once the listener is in place, so that a change in between is not missed;
    // then at each change the system reports.
    bool holds = clipboard_text(window) == awaited;
    if (!holds) {
        SetTimer(window, 1, 30000, nullptr);
        MSG message;
        while (!holds && GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_TIMER) break;
            if (message.message == WM_CLIPBOARDUPDATE) holds = clipboard_text(window) == awaited;
            DispatchMessageA(&message);
        }
    }
    RemoveClipboardFormatListener(window);
    DestroyWindow(window);
    return holds ? 0 : 4;
}
