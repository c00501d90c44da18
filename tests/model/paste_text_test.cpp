// SPDX-License-Identifier: GPL-2.0-or-later
// What a paste types: the text decoded as the window system gives it, cut at its first line
// end, its control characters dropped but Tab, at most one answer's worth.
#include "console/model/paste_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/screen_text.h"

namespace {

using console::decode_latin1;
using console::decode_utf16;
using console::decode_utf8;
using console::pasted_characters;
using console::PasteEncoding;
using console::PasteReader;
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

// UTF-16 units as the Windows clipboard's memory holds them, low byte first.
std::string utf16_bytes(std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// What a reader types of `bytes` cut into pieces at `cuts` (offsets, ascending).
std::u32string read_in_pieces(PasteEncoding encoding, const std::string& bytes,
                              const std::vector<std::size_t>& cuts) {
    PasteReader reader(encoding);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        reader.take(std::string_view(bytes).substr(from, cut - from));
        from = cut;
    }
    reader.take(std::string_view(bytes).substr(from));
    return reader.characters();
}

struct EncodedText {
    const char* what;
    PasteEncoding encoding;
    std::string bytes;
    std::u32string typed;
};

const std::vector<EncodedText>& encoded_texts() {
    static const std::vector<EncodedText> texts = {
        {"UTF-8", PasteEncoding::utf8, "Zo\xC3\xAB \xE2\x82\xAC\xF0\x9F\x98\x80!",
         U"Zoë €\U0001F600!"},
        {"UTF-8 with a sequence that does not decode", PasteEncoding::utf8, "a\xE2\x82z\xC0\xAF",
         U"a?z?"},
        {"UTF-8 cut short at the text's end", PasteEncoding::utf8, "ab\xF0\x9F\x98", U"ab?"},
        {"UTF-8 whose sequences no byte could finish", PasteEncoding::utf8,
         "a\xF5\x84\x84"
         "b\xED\xA0"
         "z\xC1",
         U"a?b?z?"},
        {"Latin-1", PasteEncoding::latin1, "Zo\xEB\t\x85!", U"Zoë\t!"},
        {"UTF-16", PasteEncoding::utf16, utf16_bytes(u"Zo\u00EB \U0001F600\u20AC"),
         U"Zoë \U0001F600€"},
        {"UTF-16 with lone surrogates", PasteEncoding::utf16,
         utf16_bytes(std::u16string{u'a', 0xDE00, u'b', 0xD83D}), U"a?b?"},
        {"UTF-16 with a lone byte at its end", PasteEncoding::utf16, utf16_bytes(u"ab") + "c",
         U"ab"},
        {"a second line", PasteEncoding::utf8, "first\xC3\xAB\r\nsecond", U"firstë"},
        // Read to its end, not stopped at a "?" for the half that came first.
        {"a 255th character split between two pieces", PasteEncoding::utf8,
         std::string(254, 'x') + "\xE2\x82\xAC" + "more", std::u32string(254, U'x') + U"€"},
    };
    return texts;
}

TEST(PasteReader, TypesTheSameWhereverThePiecesAreCut) {
    for (const EncodedText& text : encoded_texts()) {
        SCOPED_TRACE(text.what);
        // Given the text whole, in two pieces cut anywhere, and a byte a piece
        EXPECT_EQ(shown(text.typed), shown(read_in_pieces(text.encoding, text.bytes, {})));
        for (std::size_t cut = 0; cut <= text.bytes.size(); ++cut)
            EXPECT_EQ(shown(text.typed), shown(read_in_pieces(text.encoding, text.bytes, {cut})))
                << "cut at " << cut;
        std::vector<std::size_t> every_byte;
        for (std::size_t cut = 1; cut < text.bytes.size(); ++cut) every_byte.push_back(cut);
        EXPECT_EQ(shown(text.typed), shown(read_in_pieces(text.encoding, text.bytes, every_byte)));
    }
}

TEST(PasteReader, ASequenceCutAtAPiecesEndWaitsForTheNextPiece) {
    struct Row {
        const char* what;
        PasteEncoding encoding;
        std::string first;
        std::u32string typed_so_far;  // The first piece's end taken as the text's end.
        std::string second;
        std::u32string typed;
    };
    const Row rows[] = {
        {"a UTF-8 sequence", PasteEncoding::utf8, "a\xE2\x82", U"a?", "\xAC", U"a€"},
        {"a UTF-16 unit's first byte", PasteEncoding::utf16, "a", U"", std::string("\0", 1), U"a"},
        {"a high surrogate", PasteEncoding::utf16, utf16_bytes(std::u16string{0xD83D}), U"?",
         utf16_bytes(std::u16string{0xDE00}), U"\U0001F600"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Given the first piece read
        PasteReader reader(row.encoding);
        EXPECT_FALSE(reader.take(row.first));
        EXPECT_EQ(shown(row.typed_so_far), shown(reader.characters()));

        // When the rest comes
        reader.take(row.second);

        // Then the character is whole
        EXPECT_EQ(shown(row.typed), shown(reader.characters()));
    }
}

TEST(PasteReader, StopsReadingOnceItHasOneAnswersWorth) {
    const std::string letters(300, 'x');
    const std::string controls(70 * 1024, '\x01');
    struct Row {
        const char* what;
        std::string text;
        std::size_t piece;  // The pieces' size.
        std::size_t read;   // Where the reading stops.
        std::size_t typed;  // How many characters it types.
    };
    const Row rows[] = {
        {"at the first line end", "ab\ncd" + letters, 1, 3, 2},
        {"at the first line end within a piece", "ab\rcd" + letters, 4, 4, 2},
        {"with 255 characters typed", letters, 5, 255, 255},
        {"at a 255th character that no byte could finish",
         letters.substr(0, 254) + "\xF5\x84\x84" + letters, 255, 255, 255},
        {"after 255 characters with controls among them", "\x01\x02" + letters, 1, 257, 255},
        {"at 64 KiB of what types nothing", controls + "abc", 4096, 64 * 1024, 0},
        {"at 64 KiB in pieces of any size", controls, 1000, 64 * 1024, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Given the text offered in pieces until the reader has enough
        PasteReader reader(PasteEncoding::utf8);
        std::size_t offered = 0;
        while (!reader.enough() && offered < row.text.size()) {
            const std::size_t room_before = reader.room();
            const bool enough = reader.take(std::string_view(row.text).substr(offered, row.piece));
            offered += row.piece;
            // Then no piece is taken beyond the room there was
            EXPECT_LE(reader.read(), 64u * 1024);
            EXPECT_LE(reader.read(), offered);
            EXPECT_LE(std::min(row.piece, room_before), reader.read());
            EXPECT_EQ(enough, reader.enough());
        }

        // Then it stopped where one answer's worth was read, and takes nothing more
        EXPECT_TRUE(reader.enough());
        EXPECT_EQ(row.read, reader.read());
        EXPECT_EQ(0u, reader.room());
        EXPECT_EQ(row.typed, reader.characters().size());
        EXPECT_TRUE(reader.take("more"));
        EXPECT_EQ(row.read, reader.read());
    }
}

}  // namespace
