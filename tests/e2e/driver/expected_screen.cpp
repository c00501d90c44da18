// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/expected_screen.h"

#include "tests/e2e/driver/program_texts.h"

namespace e2e {

using namespace program_texts;

void ExpectedScreen::title() {
    screen_ = console::TextScreen();
    screen_.set_colour(light_green);
    screen_.print(title_line, true);
}

void ExpectedScreen::question(int index) {
    if (index == 0) {
        screen_ = console::TextScreen();
        screen_.set_colour(light_green);
    }
    screen_.print(question_prompt(static_cast<std::size_t>(index)), false);
    screen_.show_cursor(true);
    asked_ = screen_;
    answer_.clear();
}

void ExpectedScreen::type(const std::string& keys) {
    for (const char key : keys) {
        const std::string echo =
            key == '\t' ? std::string(8 - answer_.size() % 8, ' ') : std::string(1, key);
        answer_ += echo;
        screen_.print(echo, false);
    }
}

void ExpectedScreen::erase() {
    if (answer_.empty()) return;
    answer_.pop_back();
    screen_ = asked_;
    screen_.print(answer_, false);
}

void ExpectedScreen::enter() {
    screen_.show_cursor(false);
    screen_.print("", true);
    answer_.clear();
}

void ExpectedScreen::closing(int lines, const std::string& location, bool prompt) {
    screen_ = console::TextScreen();
    screen_.set_colour(yellow);
    screen_.print(closing_line, true);
    if (lines > 1) screen_.print(location, true);
    if (prompt) {
        screen_.set_scroll_region(console::prompt_row, console::prompt_row);
        screen_.locate(console::prompt_row, 1);
        screen_.print(end_prompt, false);
    }
}

console::TextScreen selected(const console::TextScreen& screen, int row, int first, int last) {
    console::TextScreen shown = screen;
    for (int column = first; column <= last; ++column) {
        console::Cell cell = shown.at(row, column);
        const std::uint8_t ink = cell.foreground & 15;
        cell.foreground = cell.background;
        cell.background = ink;
        shown.put(row, column, cell);
    }
    return shown;
}

}  // namespace e2e
