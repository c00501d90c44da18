// SPDX-License-Identifier: GPL-2.0-or-later
// The line editor under arbitrary keys at a question that starts anywhere on the screen.
// After every key: the line holds at most 255 bytes and only what one value may hold, the
// answer is what the one-value rules read from the line, and the screen (cells, cursor,
// pending wrap, scroll included) is that of a fresh start on which the question, "? " and the
// final line alone were typed. Enter ends the line with exactly one line end.
//
// Input: rows printed above the question, the question's length and byte, then keys: a
// byte is a one-byte key, except that 0 introduces a two-byte key whose scan code follows
// (0 0 is the single byte 0).
#include <cstddef>
#include <cstdint>

#include "console/model/line_editor.h"
#include "console/model/text_screen.h"
#include "fuzz/fuzz_input.h"

namespace {

using console::Key;
using console::LineEditor;
using console::Text;
using console::TextScreen;

// The screen as the line input finds it: a fresh screen, lines above, the question and "? ".
TextScreen asked(int rows_above, const Text& question) {
    TextScreen screen;
    for (int row = 1; row <= rows_above; ++row) screen.print("line", true);
    screen.print(question, false);
    screen.print("? ", false);
    return screen;
}

// The rules for one value, read straight from the line.
Text one_value(const Text& line) {
    if (line.empty() || line[0] != '"') return line;
    Text value;
    for (std::size_t at = 1; at < line.size() && line[at] != '"'; ++at) value += line[at];
    return value;
}

bool holds_one_value(const Text& line) {
    if (line.empty()) return true;
    if (line[0] != '"') return line.find(',') == Text::npos;
    const std::size_t closing = line.find('"', 1);
    return closing == Text::npos || closing + 1 == line.size();
}

// `asked` is the screen as the question left it, made once an input: a fresh typing of the
// line starts from a copy of it.
void check(const LineEditor& editor, const TextScreen& shown, const TextScreen& asked, bool ended) {
    const Text& line = editor.line();
    if (line.size() > LineEditor::max_line) fuzzing::fail("line longer than 255 bytes");
    if (!holds_one_value(line)) fuzzing::fail("the line holds a second value: " + line);
    if (editor.answer() != one_value(line)) fuzzing::fail("answer is not the line's value");
    TextScreen expected = asked;
    expected.print(line, ended);
    if (!(shown == expected))
        fuzzing::fail("screen differs from a fresh typing of the line\nexpected:\n" +
                      console::to_string(expected) + "shown:\n" + console::to_string(shown));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    const int rows_above = input.byte() % 40;
    const Text question(input.byte(), static_cast<char>(input.byte() % 95 + 32));
    const TextScreen question_asked = asked(rows_above, question);
    TextScreen screen = question_asked;
    LineEditor editor(screen);
    check(editor, screen, question_asked, false);
    while (!input.empty()) {
        Key key = Key::byte(input.byte());
        if (key.code == 0) key = Key::extended(input.byte());
        const LineEditor::Step step = editor.take(key);
        const bool enter = key == Key::byte(13);
        const auto wanted = enter                 ? LineEditor::Step::done
                            : key == Key::byte(7) ? LineEditor::Step::pause
                                                  : LineEditor::Step::more;
        if (step != wanted) fuzzing::fail("wrong step for key " + std::to_string(key.code));
        check(editor, screen, question_asked, enter);
        if (enter) break;
    }
    return 0;
}
