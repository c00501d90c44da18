// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/line_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace console {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Step = LineEditor::Step;

const std::string name_question = "Please enter your name (displayed at top of page):";

std::vector<Key> typed(std::string_view bytes) {
    std::vector<Key> keys;
    for (const char c : bytes) keys.push_back(Key::byte(static_cast<std::uint8_t>(c)));
    return keys;
}

std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string repeat(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}
std::string xs(int count) {
    return repeat('x', count);
}
// A question of `length` bytes puts the first answer byte in column length + 3.
std::string question_of(int length) {
    return repeat('q', length);
}

struct RowIs {
    int row = 1;
    std::string text;
};

struct EditCase {
    const char* name = "";
    int rows_above = 0;  // Full lines printed before the question, to start it lower down.
    std::string question = name_question;
    std::vector<Key> keys{};
    Text line{};
    Text answer{};
    Text shown{};  // What the screen shows after "? ".
    bool ended = false;
    Step last = Step::more;
    int row = 1;
    int column = 1;
    bool wrap = false;
    std::vector<RowIs> rows{};
};

// The screen as console_input finds it: the question and "? " printed.
void ask(TextScreen& screen, const EditCase& c) {
    for (int n = 1; n <= c.rows_above; ++n) screen.print("line " + std::to_string(n), true);
    screen.print(c.question, false);
    screen.print("? ", false);
}

std::string trimmed(const TextScreen& screen, int row) {
    std::string text = screen.row_text(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const std::vector<EditCase> edit_cases = {
    {.name = "a comma in a plain answer is refused and never shown",
     .keys = typed("ab,c"),
     .line = "abc",
     .answer = "abc",
     .shown = "abc",
     .column = 56},
    {.name = "a surname, a comma, a space and a first name give the surname, space, first name",
     .keys = typed("Doe, John\r"),
     .line = "Doe John",
     .answer = "Doe John",
     .shown = "Doe John",
     .ended = true,
     .last = Step::done,
     .row = 2,
     .column = 1,
     .rows = {{1, name_question + "? Doe John"}, {2, ""}}},
    {.name = "between quotes a comma is kept and the quotes are dropped from the answer",
     .keys = typed("\"Doe, John\""),
     .line = "\"Doe, John\"",
     .answer = "Doe, John",
     .shown = "\"Doe, John\"",
     .column = 64},
    {.name = "an unclosed leading quote: the answer is the rest of the line",
     .keys = typed("\"Doe, J"),
     .line = "\"Doe, J",
     .answer = "Doe, J",
     .shown = "\"Doe, J",
     .column = 60},
    {.name = "bytes after a closing quote are refused, a Tab's spaces included",
     .keys = typed("\"ab\"cd, \"\t"),
     .line = "\"ab\"",
     .answer = "ab",
     .shown = "\"ab\"",
     .column = 57},
    {.name = "a quote after leading spaces is ordinary and stays with the spaces",
     .keys = typed("  \"Jo\" "),
     .line = "  \"Jo\" ",
     .answer = "  \"Jo\" ",
     .shown = "  \"Jo\" ",
     .column = 60},
    {.name = "a quote inside a plain answer is ordinary, a comma still refused",
     .keys = typed("Jo\"e,\""),
     .line = "Jo\"e\"",
     .answer = "Jo\"e\"",
     .shown = "Jo\"e\"",
     .column = 58},
    {.name = "a line of one quote gives the empty answer",
     .keys = typed("\"\r"),
     .line = "\"",
     .shown = "\"",
     .ended = true,
     .last = Step::done,
     .row = 2,
     .rows = {{1, name_question + "? \""}}},
    {.name = "a line of two quotes gives the empty answer; a third is refused",
     .keys = typed("\"\"\"\r"),
     .line = "\"\"",
     .shown = "\"\"",
     .ended = true,
     .last = Step::done,
     .row = 2},
    {.name = "Enter on an empty line gives the empty answer and moves to the next row",
     .keys = typed("\r"),
     .ended = true,
     .last = Step::done,
     .row = 2,
     .rows = {{1, name_question + "?"}, {2, ""}}},
    {.name = "Esc is an ordinary byte, kept and echoed with its glyph",
     .keys = typed("a\x1b"
                   "b"),
     .line = "a\x1b"
             "b",
     .answer = "a\x1b"
               "b",
     .shown = "a\x1b"
              "b",
     .column = 56},
    {.name = "byte 0 and the other control bytes outside the ignored ones are appended",
     .keys = typed("\0\x01\x06\x0e\x1a\x7f\x80\xff"sv),
     .line = "\0\x01\x06\x0e\x1a\x7f\x80\xff"s,
     .answer = "\0\x01\x06\x0e\x1a\x7f\x80\xff"s,
     .shown = "\0\x01\x06\x0e\x1a\x7f\x80\xff"s,
     .column = 61},
    {.name = "bytes 10, 11, 12 and 28 to 31 and two-byte keys are ignored",
     .keys = keys({typed("a\n\v\f\x1c\x1d\x1e\x1f"),
                   {Key::extended(0x48), Key::extended(0x3b), Key::extended(0x53)},
                   typed("b")}),
     .line = "ab",
     .answer = "ab",
     .shown = "ab",
     .column = 55},
    {.name = "Tab adds 8 - length % 8 spaces",
     .keys = typed("abc\tdefgh\t\t"),
     .line = "abc     defgh           ",
     .answer = "abc     defgh           ",
     .shown = "abc     defgh           ",
     .column = 77},
    {.name = "Tab near the 255-byte cap adds only the spaces that still fit",
     .question = "Q",
     .keys = typed(xs(250) + "\t"),
     .line = xs(250) + "     ",
     .answer = xs(250) + "     ",
     .shown = xs(250) + "     ",
     .row = 4,
     .column = 19,
     .rows = {{1, "Q? " + xs(77)}, {3, xs(80)}, {4, xs(13)}}},
    {.name = "a 255-byte line drops every further byte, a Tab's spaces and refusals alike",
     .question = "Q",
     .keys = typed(xs(255) + "y\t\",\x1b"),
     .line = xs(255),
     .answer = xs(255),
     .shown = xs(255),
     .row = 4,
     .column = 19},
    {.name = "a 255-byte line still takes Ctrl+G, which pauses and adds nothing",
     .question = "Q",
     .keys = typed(xs(255) + "\a"),
     .line = xs(255),
     .answer = xs(255),
     .shown = xs(255),
     .last = Step::pause,
     .row = 4,
     .column = 19},
    {.name = "a 255-byte line still takes Backspace, and then a byte again",
     .question = "Q",
     .keys = typed(xs(255) + "\by"),
     .line = xs(254) + "y",
     .answer = xs(254) + "y",
     .shown = xs(254) + "y",
     .row = 4,
     .column = 19},
    {.name = "a 255-byte line still takes Enter",
     .question = "Q",
     .keys = typed(xs(255) + "\r"),
     .line = xs(255),
     .answer = xs(255),
     .shown = xs(255),
     .ended = true,
     .last = Step::done,
     .row = 5,
     .column = 1},
    {.name = "Backspace on an empty line does nothing",
     .keys = typed("\b\b"),
     .column = 53,
     .rows = {{1, name_question + "?"}}},
    {.name = "Backspace takes the last byte off the line, the answer and the screen",
     .keys = typed("\"ab\b\b\bc"),
     .line = "c",
     .answer = "c",
     .shown = "c",
     .column = 54,
     .rows = {{1, name_question + "? c"}}},
    {.name = "a byte past column 80 goes to column 1 of the continuation row",
     .question = question_of(75),
     .keys = typed("abcd"),
     .line = "abcd",
     .answer = "abcd",
     .shown = "abcd",
     .row = 2,
     .column = 2,
     .rows = {{1, question_of(75) + "? abc"}, {2, "d"}}},
    {.name = "Backspace from column 1 of a continuation row leaves a wrap pending in column 80",
     .question = question_of(75),
     .keys = typed("abcd\b"),
     .line = "abc",
     .answer = "abc",
     .shown = "abc",
     .row = 1,
     .column = 80,
     .wrap = true,
     .rows = {{1, question_of(75) + "? abc"}, {2, ""}}},
    {.name = "after that Backspace the next byte goes to column 1 of the continuation row again",
     .question = question_of(75),
     .keys = typed("abcd\be"),
     .line = "abce",
     .answer = "abce",
     .shown = "abce",
     .row = 2,
     .column = 2,
     .rows = {{1, question_of(75) + "? abc"}, {2, "e"}}},
    {.name = "a refused comma after a wrap pending in column 80 leaves the wrap pending",
     .question = question_of(75),
     .keys = typed("abc,"),
     .line = "abc",
     .answer = "abc",
     .shown = "abc",
     .row = 1,
     .column = 80,
     .wrap = true,
     .rows = {{2, ""}}},
    {.name = "a byte wrapping out of row 24 scrolls rows 1 to 24",
     .rows_above = 23,
     .question = question_of(76),
     .keys = typed("abc"),
     .line = "abc",
     .answer = "abc",
     .shown = "abc",
     .row = 24,
     .column = 2,
     .rows = {{1, "line 2"}, {23, question_of(76) + "? ab"}, {24, "c"}, {25, ""}}},
    {.name = "Backspace undoes the scroll that the removed byte caused, row 1 included",
     .rows_above = 23,
     .question = question_of(76),
     .keys = typed("abc\b"),
     .line = "ab",
     .answer = "ab",
     .shown = "ab",
     .row = 24,
     .column = 80,
     .wrap = true,
     .rows = {{1, "line 1"}, {23, "line 23"}, {24, question_of(76) + "? ab"}, {25, ""}}},
    {.name = "Backspace over two scrolls restores the screen before both",
     .rows_above = 23,
     .question = question_of(76),
     .keys = keys({typed("ab" + xs(81)), typed(repeat('\b', 82))}),
     .line = "a",
     .answer = "a",
     .shown = "a",
     .row = 24,
     .column = 80,
     .rows = {{1, "line 1"}, {2, "line 2"}, {24, question_of(76) + "? a"}}},
    {.name = "Enter with a wrap pending in column 80 moves to the next row once",
     .question = question_of(76),
     .keys = typed("ab\r"),
     .line = "ab",
     .answer = "ab",
     .shown = "ab",
     .ended = true,
     .last = Step::done,
     .row = 2,
     .column = 1,
     .rows = {{1, question_of(76) + "? ab"}, {2, ""}}},
    {.name = "Enter with a wrap pending in column 80 of row 24 scrolls once",
     .rows_above = 23,
     .question = question_of(76),
     .keys = typed("ab\r"),
     .line = "ab",
     .answer = "ab",
     .shown = "ab",
     .ended = true,
     .last = Step::done,
     .row = 24,
     .column = 1,
     .rows = {{1, "line 2"}, {22, "line 23"}, {23, question_of(76) + "? ab"}, {24, ""}}},
};

TEST(LineEditor, EditsTheLineAndEchoesIt) {
    for (const EditCase& c : edit_cases) {
        SCOPED_TRACE(c.name);
        // Given a question and "? " on the screen, and the cursor shown once the editor starts
        TextScreen screen;
        ask(screen, c);
        LineEditor editor(screen);
        screen.show_cursor(true);

        // When
        Step last = Step::more;
        for (const Key key : c.keys) last = editor.take(key);

        // Then the line, the answer and a screen as if only the final line had been typed
        const std::string shown = to_string(screen);
        EXPECT_EQ(editor.line(), c.line) << shown;
        EXPECT_EQ(editor.answer(), c.answer) << shown;
        EXPECT_EQ(last, c.last) << shown;
        EXPECT_EQ(screen.row(), c.row) << shown;
        EXPECT_EQ(screen.column(), c.column) << shown;
        EXPECT_EQ(screen.wrap_pending(), c.wrap) << shown;
        for (const RowIs& expected : c.rows)
            EXPECT_EQ(trimmed(screen, expected.row), expected.text)
                << "row " << expected.row << "\n"
                << shown;
        TextScreen typed_once;
        ask(typed_once, c);
        typed_once.show_cursor(true);
        typed_once.print(c.shown, c.ended);
        EXPECT_EQ(screen, typed_once) << "shown:\n"
                                      << shown << "expected:\n"
                                      << to_string(typed_once);
    }
}

}  // namespace
}  // namespace console
