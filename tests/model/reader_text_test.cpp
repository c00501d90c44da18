// SPDX-License-Identifier: GPL-2.0-or-later
// The screen as a screen reader gets it, and the changes between two screens as it hears them.
#include "console/model/reader_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "console/model/line_editor.h"
#include "console/model/screen_text.h"

namespace {

using console::caret_offset;
using console::reader_caret;
using console::reader_changes;
using console::reader_text;
using console::text_change;
using console::TextChange;
using console::TextScreen;
using console::utf8_of;
using console::windows_1252_page;

std::string describe(const std::optional<TextChange>& change) {
    if (!change) return "nothing";
    return "at " + std::to_string(change->at) + " delete \"" + utf8_of(change->deleted) +
           "\" insert \"" + utf8_of(change->inserted) + "\"";
}

std::string describe(const std::vector<TextChange>& changes) {
    if (changes.empty()) return "nothing";
    std::string out;
    for (const TextChange& change : changes) out += (out.empty() ? "" : "; ") + describe(change);
    return out;
}

// The text after each change in turn.
std::u32string applied(std::u32string text, const std::vector<TextChange>& changes) {
    for (const TextChange& change : changes) {
        EXPECT_EQ(text.substr(change.at, change.deleted.size()), change.deleted);
        text.replace(change.at, change.deleted.size(), change.inserted);
    }
    return text;
}

std::u32string text_of(const TextScreen& screen) {
    return reader_text(screen, windows_1252_page());
}

TEST(ReaderText, IsTheRowsAsACopyGivesThemButTheCursorsRowKeepsItsBlanksUpToTheCursor) {
    // Given a question with its cursor after "? ", and a line below
    TextScreen screen;
    screen.print("Please enter your name (displayed at top of page):? ", false);
    screen.show_cursor(true);

    // Then the first row keeps its blank before the cursor, the others are empty lines, and
    // the caret is at the cursor
    const std::u32string text = text_of(screen);
    EXPECT_EQ("Please enter your name (displayed at top of page):? " + std::string(24, '\n'),
              utf8_of(text));
    EXPECT_EQ(std::optional<std::size_t>(52), caret_offset(screen, windows_1252_page()));
    EXPECT_EQ(52u, reader_caret(screen, text, windows_1252_page()));

    // and without the cursor the blank goes, and there is no caret; a reader finds it at the
    // end of the cursor's row, where printing goes on
    screen.show_cursor(false);
    EXPECT_EQ("Please enter your name (displayed at top of page):?" + std::string(24, '\n'),
              utf8_of(text_of(screen)));
    EXPECT_EQ(std::nullopt, caret_offset(screen, windows_1252_page()));
    EXPECT_EQ(51u, reader_caret(screen, text_of(screen), windows_1252_page()));
}

TEST(ReaderText, WithAWrapPendingTheCaretStandsAfterTheRowsLastCell) {
    // Given a question whose answer has just filled the row's last column
    TextScreen screen;
    screen.print("Q? " + std::string(76, 'x'), false);
    screen.show_cursor(true);
    ASSERT_EQ(80, screen.column());
    ASSERT_FALSE(screen.wrap_pending());
    EXPECT_EQ(std::optional<std::size_t>(79), caret_offset(screen, windows_1252_page()));

    // When a blank goes into the last column
    screen.print(" ", false);

    // Then the row keeps it, and the caret stands after it, where the row ends
    ASSERT_TRUE(screen.wrap_pending());
    EXPECT_EQ("Q? " + std::string(76, 'x') + " " + std::string(24, '\n'), utf8_of(text_of(screen)));
    EXPECT_EQ(std::optional<std::size_t>(80), caret_offset(screen, windows_1252_page()));
}

TEST(ReaderText, WithoutTheCursorAReaderFindsTheCaretAtTheEndOfTheCursorsRow) {
    // Given two printed rows, the cursor on the third after a line end, then on the second
    TextScreen screen;
    screen.print("first", true);
    screen.print("second", true);
    EXPECT_EQ(13u, reader_caret(screen, text_of(screen), windows_1252_page()));
    screen.locate(2, 3);
    EXPECT_EQ(12u, reader_caret(screen, text_of(screen), windows_1252_page()));
}

TEST(ReaderText, EachChangeOfTheScreenIsARowsDeleteThenInsertWhereItDiffers) {
    // Each row: a question "Q? " read by the line input, keys typed before, then the keys (or
    // the program's printing) whose change a reader hears.
    struct Row {
        const char* what;
        std::string typed_before;
        std::string typed;
        std::function<void(TextScreen&)> then;
        std::string expected;
        bool answered = false;  // The question was answered before: its cursor is hidden.
    };
    const auto none = [](TextScreen&) {};
    const Row rows[] = {
        {"a typed letter is an insert at the caret", "", "a", none,
         "at 3 delete \"\" insert \"a\""},
        {"a letter beyond ASCII is inserted as itself", "", "\xE9", none,
         "at 3 delete \"\" insert \"é\""},
        {"a Backspace is a delete before the caret", "ab", "\b", none,
         "at 4 delete \"b\" insert \"\""},
        {"a blank typed into the row's last column is inserted there", std::string(76, 'x'), " ",
         none, "at 79 delete \"\" insert \" \""},
        {"and a Backspace deletes it again", std::string(76, 'x') + " ", "\b", none,
         "at 79 delete \" \" insert \"\""},
        {"a Backspace that undoes a wrap deletes the letter on the next row",
         std::string(77, 'x') + "y", "\b", none, "at 81 delete \"y\" insert \"\""},
        {"Enter and the next question insert the question on the next row", "ab", "\r",
         [](TextScreen& s) { s.print("R? ", false); }, "at 6 delete \"\" insert \"R? \""},
        {"after an empty answer the blank the cursor left goes on its own, and the next "
         "question is the next row's alone",
         "", "\r", [](TextScreen& s) { s.print("R? ", false); },
         "at 2 delete \" \" insert \"\"; at 3 delete \"\" insert \"R? \""},
        {"a clear and a closing line delete the old text and insert the new", "ab", "",
         [](TextScreen& s) {
             s.show_cursor(false);
             s.clear();
             s.print("Page processed", true);
         },
         "at 0 delete \"Q? ab\" insert \"Page processed\""},
        {"the end prompt is inserted on the last row", "", "",
         [](TextScreen& s) {
             s.set_scroll_region(25, 25);
             s.locate(25, 1);
             s.print("Press any key to continue", false);
         },
         "at 26 delete \"\" insert \"Press any key to continue\"", true},
        {"a cursor that only blinks changes nothing", "", "", none, "nothing"},
    };
    for (const Row& row : rows) {
        TextScreen screen;
        screen.print("Q? ", false);
        screen.show_cursor(true);
        console::LineEditor editor(screen);
        const auto type = [&](const std::string& keys) {
            for (const char key : keys)
                editor.take(console::Key::byte(static_cast<std::uint8_t>(key)));
        };
        type(row.typed_before);
        if (row.answered) screen.show_cursor(false);
        const std::u32string before = text_of(screen);
        type(row.typed);
        row.then(screen);
        const std::vector<TextChange> changes = reader_changes(before, text_of(screen));
        EXPECT_EQ(row.expected, describe(changes)) << row.what;
        EXPECT_EQ(utf8_of(applied(before, changes)), utf8_of(text_of(screen))) << row.what;
    }
}

TEST(ReaderText, AScrollDeletesTheRowsThatLeftAndInsertsTheNewRowAtTheBottom) {
    struct Row {
        const char* what;
        std::string last_row;  // Row 24 before, the cursor after it.
        std::function<void(TextScreen&)> then;
        std::string expected;
    };
    // Rows 1 to 23 are the text's first 152 characters; once "row 1" and its line feed left,
    // row 24 starts where row 23 ended.
    const Row rows[] = {
        {"a letter typed past the last column", "row 24" + std::string(74, 'a'),
         [](TextScreen& s) { s.print("b", false); },
         "at 0 delete \"row 1\n\" insert \"\"; at 227 delete \"\" insert \"\n\"; at 227 delete "
         "\"\" insert \"b\""},
        {"the next question after Enter", "row 24",
         [](TextScreen& s) {
             s.end_line();
             s.print("Q? ", false);
         },
         "at 0 delete \"row 1\n\" insert \"\"; at 153 delete \"\" insert \"\n\"; at 153 delete "
         "\"\" insert \"Q? \""},
    };
    for (const Row& row : rows) {
        // Given 24 rows, the cursor at the end of the last one
        TextScreen screen;
        for (int r = 1; r <= 23; ++r) screen.print("row " + std::to_string(r), true);
        screen.print(row.last_row, false);
        screen.show_cursor(true);
        const std::u32string before = text_of(screen);

        // When the rows move up
        row.then(screen);

        // Then the changes are the lost row, the new row's line feed and its text
        const std::vector<TextChange> changes = reader_changes(before, text_of(screen));
        EXPECT_EQ(describe(changes), row.expected) << row.what;
        EXPECT_EQ(utf8_of(applied(before, changes)), utf8_of(text_of(screen))) << row.what;
    }
}

}  // namespace
