// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/line_editor.h"

#include <cstdint>

namespace console {

namespace {

constexpr char quote = '"';
constexpr char comma = ',';

// The one-byte keys that edit the line instead of going into it.
constexpr std::uint8_t bell = 7;       // Ctrl+G: a pause, nothing added.
constexpr std::uint8_t backspace = 8;  // Backspace, Ctrl+H.
constexpr std::uint8_t tab = 9;        // Tab, Ctrl+I: spaces to the next multiple of eight.
constexpr std::uint8_t enter = 13;     // Enter, Ctrl+M.
constexpr std::size_t tab_width = 8;

// Ctrl+J, Ctrl+K, Ctrl+L and Ctrl with the backslash, ], 6 or minus key add nothing.
constexpr bool is_ignored_control(std::uint8_t byte) {
    return (byte >= 10 && byte <= 12) || (byte >= 28 && byte <= 31);
}

// Whether a line can be read as one value: a leading quote closes at most once, with nothing
// after it, and a comma outside quotes would start a second value.
bool readable(const Text& line) {
    if (line.empty()) return true;
    if (line.front() == quote) {
        const auto closing = line.find(quote, 1);
        return closing == Text::npos || closing == line.size() - 1;
    }
    return line.find(comma) == Text::npos;
}

Text value_of(const Text& line) {
    if (line.empty() || line.front() != quote) return line;
    const auto closing = line.find(quote, 1);
    return line.substr(1, closing == Text::npos ? Text::npos : closing - 1);
}

}  // namespace

LineEditor::LineEditor(TextScreen& screen) : screen_(screen), start_(screen) {
    line_.reserve(max_line);
    answer_.reserve(max_line);
}

LineEditor::Step LineEditor::take(Key key) {
    if (key.two_byte() || is_ignored_control(key.code)) return Step::more;
    switch (key.code) {
        case enter:
            screen_.print({}, true);
            return Step::done;
        case backspace:
            if (!line_.empty()) remove_last();
            return Step::more;
        case tab:
            for (std::size_t n = tab_width - line_.size() % tab_width; n > 0; --n) append(' ');
            return Step::more;
        case bell:
            return Step::pause;
        default:
            append(static_cast<char>(key.code));
            return Step::more;
    }
}

void LineEditor::append(char byte) {
    if (line_.size() >= max_line) return;
    line_.push_back(byte);
    if (!readable(line_)) {
        // Refused: taken back at once, with no message and no sound. The screen still shows the
        // line without it, exactly as a redraw would, so the byte never appears.
        line_.pop_back();
        return;
    }
    screen_.print(std::string_view(&byte, 1), false);
    answer_ = value_of(line_);
}

void LineEditor::remove_last() {
    line_.pop_back();
    answer_ = value_of(line_);
    redraw();
}

void LineEditor::redraw() {
    // Start again from the screen before the first key, so a scroll or a wrap that only the
    // removed byte caused is undone with it.
    const bool cursor_shown = screen_.cursor_shown();
    screen_ = start_;
    screen_.show_cursor(cursor_shown);
    screen_.print(line_, false);
}

}  // namespace console
