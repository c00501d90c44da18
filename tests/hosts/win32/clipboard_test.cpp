// SPDX-License-Identifier: GPL-2.0-or-later
// What a paste types on Windows: the clipboard's UTF-16 text cut as every paste is, each
// character as its byte in the ANSI code page or "?"; and the clipboard itself, read and
// written, and held open by another thread.
#include "console/hosts/win32/clipboard.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "console/model/paste_text.h"

namespace {

using console::win32::clipboard_text;
using console::win32::pasted_bytes;
using console::win32::put_clipboard_text;

TEST(WindowsPaste, EachPastedCharacterIsItsAnsiByteOrAQuestionMark) {
    struct Row {
        const char* what;
        std::u16string clipboard;
        unsigned code_page;
        std::string expected;
    };
    const Row rows[] = {
        {"the first line only, the comma left to the line rules, the tab kept",
         u"Doe, Jane\tQ\nsecond line", 1252, "Doe, Jane\tQ"},
        {"a Windows line end ends it too", u"a\r\nb", 1252, "a"},
        {"e acute is a byte of 1252", u"caf\u00E9", 1252, "caf\xE9"},
        {"the euro is 0x80 in 1252", u"\u20AC5", 1252,
         "\x80"
         "5"},
        {"r caron is no byte of 1252, and no best fit makes it an r", u"\u0159", 1252, "?"},
        {"r caron is 0xF8 in 1250", u"\u0159", 1250, "\xF8"},
        {"A ring is no byte of 1250, and no best fit makes it an A", u"\u00C5", 1250, "?"},
        {"a letter that needs two bytes of 932 is one question mark", u"A\u65E5", 932, "A?"},
        {"a half-width katakana is one byte of 932", u"\uFF71", 932, "\xB1"},
        {"a character beyond the BMP is one question mark", u"x\U0001F600y", 1252, "x?y"},
        {"a lone surrogate is one question mark", u"x\xD800y", 1252, "x?y"},
        {"control characters dropped, C1 too",
         u"\x01"
         u"a\x1B"
         u"b\x85"
         u"c\x7F",
         1252, "abc"},
        {"ASCII stays itself where the ANSI page is UTF-8", u"abc", 65001, "abc"},
        {"what UTF-8 would take two bytes for is a question mark there", u"\u00E9", 65001, "?"},
        {"an empty clipboard types nothing", u"", 1252, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pasted_bytes(row.clipboard, row.code_page), row.expected) << row.what;
}

TEST(WindowsPaste, APasteReadsNoFurtherThanItsMost) {
    // Given a clipboard whose first 64 KiB are dropped controls, then a letter
    std::u16string clipboard(console::most_paste_bytes / 2, u'\x01');
    clipboard += u"x";

    // Then the letter is beyond what a paste reads, and one unit less it is typed
    EXPECT_EQ(pasted_bytes(clipboard, 1252), "");
    clipboard.erase(0, 1);
    EXPECT_EQ(pasted_bytes(clipboard, 1252), "x");
}

TEST(WindowsClipboard, ATextPutOnTheClipboardIsReadBackWhole) {
    const std::u16string text = u"c:\\Doe Jane        Q.html\r\nsecond \u00E9\u20AC";
    ASSERT_TRUE(put_clipboard_text(nullptr, text));
    EXPECT_EQ(clipboard_text(nullptr), text);
    ASSERT_TRUE(put_clipboard_text(nullptr, u""));
    EXPECT_EQ(clipboard_text(nullptr), std::u16string());
}

// A message-only window of the calling thread, which the clipboard knows its opener by.
class OwnWindow {
public:
    OwnWindow()
        : window_(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr)) {}
    ~OwnWindow() {
        if (window_) DestroyWindow(window_);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(WindowsClipboard, AClipboardThatAnotherThreadHoldsOpenIsNeitherReadNorWritten) {
    // Given the clipboard holding a text, and another thread's window holding it open
    const OwnWindow own;
    ASSERT_NE(own.get(), nullptr);
    ASSERT_TRUE(put_clipboard_text(own.get(), u"before"));
    std::mutex mutex;
    std::condition_variable changed;
    bool tried = false, held = false, done = false;
    std::thread holder([&] {
        const OwnWindow other;
        const bool opened = other.get() && OpenClipboard(other.get()) != 0;
        std::unique_lock<std::mutex> lock(mutex);
        tried = true;
        held = opened;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
        if (opened) CloseClipboard();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return tried; });
    }

    // When this thread reads and writes it
    const auto read = clipboard_text(own.get());
    const bool put = put_clipboard_text(own.get(), u"after");
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    changed.notify_all();
    holder.join();

    // Then neither got through, and once it is closed the text is still the one before
    ASSERT_TRUE(held) << "the other thread could not open the clipboard";
    EXPECT_FALSE(read.has_value());
    EXPECT_FALSE(put);
    EXPECT_EQ(clipboard_text(own.get()), u"before");
}

}  // namespace
