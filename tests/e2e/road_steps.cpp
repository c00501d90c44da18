// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/road_steps.h"

#include "tests/e2e/program_run.h"

namespace e2e {

console::TextScreen title_screen() {
    console::TextScreen screen;
    screen.set_colour(light_green);
    screen.print(title_line, true);
    return screen;
}

void add_question(console::TextScreen& screen, int index) {
    if (index == 0) {
        screen = console::TextScreen();
        screen.set_colour(light_green);
    }
    screen.print(questions[static_cast<std::size_t>(index)], false);
    screen.print("? ", false);
    screen.show_cursor(true);
}

void add_typed(console::TextScreen& screen, std::string& typed, char key) {
    const std::string echo =
        key == '\t' ? std::string(8 - typed.size() % 8, ' ') : std::string(1, key);
    typed += echo;
    screen.print(echo, false);
}

void add_enter(console::TextScreen& screen) {
    screen.show_cursor(false);
    screen.print("", true);
}

console::TextScreen closing_screen(int lines, const std::string& location, bool prompt) {
    console::TextScreen screen;
    screen.set_colour(yellow);
    screen.print(closing_line, true);
    if (lines > 1) screen.print(location, true);
    if (prompt) {
        screen.set_scroll_region(console::prompt_row, console::prompt_row);
        screen.locate(console::prompt_row, 1);
        screen.print(end_prompt, false);
    }
    return screen;
}

}  // namespace e2e
