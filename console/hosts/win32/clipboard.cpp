// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/clipboard.h"

#include <algorithm>
#include <cstring>

#include "console/model/paste_text.h"
#include "console/model/screen_text.h"

namespace console::win32 {

namespace {

// The clipboard held open, and closed again whichever way its user returns.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~OpenClipboardScope() {
        if (open_) CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool open() const { return open_; }

private:
    bool open_;
};

}  // namespace

std::string ansi_bytes(std::u32string_view characters, UINT code_page) {
    std::string bytes;
    bytes.reserve(characters.size());
    for (const char32_t character : characters) {
        // Every ANSI code page keeps ASCII as it is, a UTF-8 one too, which takes no default
        // character below.
        if (character < 0x80) {
            bytes += static_cast<char>(character);
            continue;
        }
        const std::u16string units = utf16_of(std::u32string_view(&character, 1));
        char out[8] = {};
        BOOL defaulted = FALSE;
        const int made = WideCharToMultiByte(
            code_page, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(units.data()),
            static_cast<int>(units.size()), out, sizeof out, "?", &defaulted);
        bytes += made == 1 && !defaulted ? out[0] : '?';
    }
    return bytes;
}

std::string pasted_bytes(std::u16string_view clipboard, UINT code_page) {
    // The clipboard's memory as it lies, in one piece: Windows keeps UTF-16 low byte first.
    PasteReader text(PasteEncoding::utf16);
    text.take(std::string_view(reinterpret_cast<const char*>(clipboard.data()),
                               clipboard.size() * sizeof(char16_t)));
    return ansi_bytes(text.characters(), code_page);
}

std::optional<std::u16string> clipboard_text(HWND owner) {
    const OpenClipboardScope clipboard(owner);
    if (!clipboard.open()) return std::nullopt;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return std::u16string();
    const auto* units = static_cast<const char16_t*>(GlobalLock(data));
    if (!units) return std::u16string();
    // The text ends at its terminating zero, or where its memory does, whichever comes first.
    const std::size_t most =
        std::min<std::size_t>(GlobalSize(data), most_paste_bytes) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < most && units[length] != 0) ++length;
    std::u16string text(units, length);
    GlobalUnlock(data);
    return text;
}

bool put_clipboard_text(HWND owner, std::u16string_view text) {
    const OpenClipboardScope clipboard(owner);
    if (!clipboard.open()) return false;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!memory) return false;
    auto* units = static_cast<char16_t*>(GlobalLock(memory));
    if (!units) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    units[text.size()] = 0;
    GlobalUnlock(memory);
    EmptyClipboard();
    // Once the clipboard has taken the memory, it is the clipboard's to free.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace console::win32
