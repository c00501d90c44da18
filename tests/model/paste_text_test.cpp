// SPDX-License-Identifier: GPL-2.0-or-later
// What a paste types: the text decoded as the window system gives it, cut at its first line
// end, its control characters dropped but Tab, at most one answer's worth.
#include "console/model/paste_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/screen_text.h"

namespace {

using console::decode_latin1;
using console::decode_utf16;
using console::decode_utf8;
using console::pasted_characters;
using console::utf8_of;

// The characters as UTF-8, so that a failing row prints them.
std::string shown(const std::u32string& text) {
    return utf8_of(text);
}

TEST(PasteText, DecodesEachWindowSystemsTextWithOneQuestionMarkASequenceThatDoesNotDecode) {
    struct Row {
        const char* what;
        std::u32string decoded;
        std::u32string expected;
    };
    const Row rows[] = {
        {"UTF-8", decode_utf8("Zo\xC3\xAB M\xC3\xBCller \xE2\x82\xAC"), U"Zoë Müller €"},
        {"UTF-8 beyond the first plane",
         decode_utf8("a\xF0\x9F\x98\x80"
                     "b"),
         U"a\U0001F600b"},
        {"a sequence cut short",
         decode_utf8("a\xE2\x82"
                     "b"),
         U"a?b"},
        {"a sequence cut short at the end", decode_utf8("ab\xC3"), U"ab?"},
        {"a lone continuation byte",
         decode_utf8("a\x80"
                     "b"),
         U"a?b"},
        {"an overlong slash",
         decode_utf8("a\xC0\xAF"
                     "b"),
         U"a?b"},
        {"an encoded surrogate",
         decode_utf8("a\xED\xA0\x80"
                     "b"),
         U"a?b"},
        {"beyond the last character",
         decode_utf8("a\xF4\x90\x80\x80"
                     "b"),
         U"a?b"},
        {"a byte no sequence starts with",
         decode_utf8("a\xFF"
                     "b"),
         U"a?b"},
        {"Latin-1", decode_latin1("Zo\xEB M\xFCller"), U"Zoë Müller"},
        {"UTF-16", decode_utf16(u"Zoë \U0001F600"), U"Zoë \U0001F600"},
        {"a lone high surrogate", decode_utf16(std::u16string{u'a', 0xD83D, u'b'}), U"a?b"},
        {"a lone low surrogate", decode_utf16(std::u16string{u'a', 0xDE00}), U"a?"},
    };
    for (const Row& row : rows) EXPECT_EQ(shown(row.expected), shown(row.decoded)) << row.what;
}

TEST(PasteText, EndsAtTheFirstLineEndKeepsTabsAndDropsEveryOtherControlCharacter) {
    struct Row {
        const char* what;
        std::u32string text;
        std::u32string expected;
    };
    const Row rows[] = {
        {"a plain line", U"ann@example.org", U"ann@example.org"},
        {"a line feed in the middle", U"Doe, Jane\tQ\nsecond line", U"Doe, Jane\tQ"},
        {"a carriage return in the middle", U"first\rsecond", U"first"},
        {"CR LF", U"first\r\nsecond", U"first"},
        {"a line end first", U"\nsecond", U""},
        {"a line end last", U"first\n", U"first"},
        {"no line end", U"only", U"only"},
        {"tabs stay", U"\ta\tb\t", U"\ta\tb\t"},
        {"the C0 controls go",
         U"a\x01\x07\x08\x1B\x1F"
         U"b",
         U"ab"},
        {"NUL goes", std::u32string{U'a', 0, U'b'}, U"ab"},
        {"DEL goes",
         U"a\x7F"
         U"b",
         U"ab"},
        {"the C1 controls go",
         U"a\x80\x85\x9F"
         U"b",
         U"ab"},
        {"a no-break space stays",
         U"a\xA0"
         U"b",
         U"a\xA0"
         U"b"},
        {"characters outside the code page stay for the host to turn into ?", U"\u4E2D\U0001F600",
         U"\u4E2D\U0001F600"},
        {"an empty paste", U"", U""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(shown(row.expected), shown(pasted_characters(row.text))) << row.what;
}

TEST(PasteText, OnLinuxEachCharacterBecomesItsWindows1252ByteOrAQuestionMark) {
    EXPECT_EQ("Zo\xEB M\xFC ller \x80?\t",
              console::pasted_windows_1252(U"Zoë Mü ller €\u4E2D\t\nnext"));
}

TEST(PasteText, TakesAtMostOneAnswersWorthAfterTheFilter) {
    // Given 300 characters with controls among them
    std::u32string text;
    for (int n = 0; n < 300; ++n) text += static_cast<char32_t>(U'a' + n % 26);
    text.insert(10, U"\x01\x02\x03");

    // When pasted
    const std::u32string pasted = pasted_characters(text);

    // Then 255 characters are left, the controls not counted among them
    ASSERT_EQ(255u, pasted.size());
    EXPECT_EQ(text.substr(0, 10) + text.substr(13, 245), pasted);
}

}  // namespace
