// SPDX-License-Identifier: GPL-2.0-or-later
// The system's code page and the file system's UTF-8.
#include "console/model/code_page.h"

#include <gtest/gtest.h>

namespace {

using console::utf8_from_windows_1252;
using console::windows_1252_from_utf8;

TEST(CodePage, EveryByteSurvivesTheWayToUtf8AndBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);

    const std::string utf8 = utf8_from_windows_1252(all);

    EXPECT_EQ(windows_1252_from_utf8(utf8), all);
    EXPECT_EQ(utf8_from_windows_1252("\x80\x9F\xE9"), "\xE2\x82\xAC\xC5\xB8\xC3\xA9");
}

TEST(CodePage, CharactersWithoutAByteAndMalformedUtf8BecomeQuestionMarks) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"an arrow", "\xE2\x86\x92", "?"},
        {"an emoji", "\xF0\x9F\x98\x80", "?"},
        {"a lone continuation byte", "a\x80z", "a?z"},
        {"a cut-short sequence", "\xC3", "?"},
        {"an overlong slash", "\xC0\xAF", "??"},
        {"an overlong dot in three bytes", "\xE0\x80\xAE", "???"},
        {"a surrogate", "\xED\xA0\x80", "???"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(windows_1252_from_utf8(test.utf8), test.expected) << test.what;
}

}  // namespace
