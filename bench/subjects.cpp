// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/subjects.h"

#include "console/model/picture.h"
#include "console/model/text_screen.h"
#include "tests/e2e/program_run.h"

namespace bench {

namespace {

constexpr std::uint32_t light_green = console::palette[10];

Patch cell_of(const console::Picture& picture, int row, int column) {
    Patch patch;
    patch.width = cell_width;
    patch.height = cell_rows_looked_at;
    for (int y = 0; y < cell_rows_looked_at; ++y)
        for (int x = 0; x < cell_width; ++x)
            patch.pixels.push_back(picture.at((column - 1) * cell_width + x, (row - 1) * 16 + y));
    return patch;
}

bool title_shown(Display* display, Window window) {
    // The title's glyphs, columns 23 to 43 of the first row.
    const int first = static_cast<int>(e2e::title_line.find_first_not_of(' '));
    const int length = static_cast<int>(e2e::title_line.size()) - first;
    return grab(display, window, first * cell_width, 0, length * cell_width, 16)
        .contains(light_green);
}

bool cursor_drawn(Display* display, Window window) {
    // The first cell shows the cursor against the blank background of the second.
    const Patch two = grab(display, window, 0, 0, 2 * cell_width, cell_rows_looked_at);
    if (two.pixels.empty()) return false;
    bool differ = false, blank = true;
    for (int y = 0; y < two.height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            differ = differ || two.at(x, y) != two.at(x + cell_width, y);
            blank = blank && two.at(x + cell_width, y) == two.at(cell_width, 0);
        }
    }
    return differ && blank;
}

}  // namespace

Answers answers() {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    Answers typed;
    for (std::size_t i = 0; i < typed.size(); ++i)
        for (std::size_t n = 0; n < answer_length; ++n)
            typed[i] += alphabet[(i * 7 + n) % alphabet.size()];
    return typed;
}

Subject our_program(const std::string& path, const Answers& typed) {
    Subject subject{"ours", {path}, "Untitled", title_shown, {}};
    // The screen as the program builds it, so that every echo's cell and pixels are known.
    console::TextScreen screen;
    screen.set_colour(e2e::light_green);
    for (std::size_t q = 0; q < typed.size(); ++q) {
        Line line{screen.row(), 1, {}};
        screen.print(e2e::questions[q], false);
        screen.print("? ", false);
        for (const char c : typed[q]) {
            screen.print(std::string_view(&c, 1), false);
            // A character in the last column leaves the cursor on it, its wrap pending.
            const int column = screen.wrap_pending() ? screen.column() : screen.column() - 1;
            line.strokes.push_back({c, screen.row(), column, std::nullopt});
        }
        const console::Picture picture = console::render(screen, {});
        for (Stroke& stroke : line.strokes)
            stroke.shows = cell_of(picture, stroke.row, stroke.column);
        screen.print({}, true);
        subject.plan.push_back(std::move(line));
    }
    return subject;
}

Subject xterm(const Answers& typed) {
    Subject subject{"xterm",
                    {"xterm", "-fn", "8x16", "-b", "0", "-geometry", "80x25", "-e", "cat"},
                    "cat",
                    cursor_drawn,
                    {}};
    int row = 1;
    for (const std::string& answer : typed) {
        // After the first answer, wait for cat's copy of the one before.
        Line line{row == 1 ? 0 : row - 1, 1, {}};
        for (std::size_t n = 0; n < answer.size(); ++n)
            line.strokes.push_back({answer[n], row, static_cast<int>(n) + 1, std::nullopt});
        subject.plan.push_back(std::move(line));
        row += 2;
    }
    return subject;
}

}  // namespace bench
