// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/subjects.h"

#include <cstdlib>

#include "console/model/picture.h"
#include "console/model/text_screen.h"
#include "tests/e2e/driver/program_texts.h"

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
    const int first = static_cast<int>(program_texts::title_line.find_first_not_of(' '));
    const int length = static_cast<int>(program_texts::title_line.size()) - first;
    return grab(display, window, first * cell_width, 0, length * cell_width, 16)
        .contains(light_green);
}

bool last_cell_drawn(Display* display, Window window) {
    return !grab_cell(display, window, 25, 80).uniform();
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

namespace {

// One line a row from the first, as a tty echoes them.
std::vector<Line> lines_on_rows(const Lines& typed) {
    std::vector<Line> plan;
    int row = 1;
    for (const std::string& text : typed) {
        Line line{0, 1, {}};
        for (std::size_t n = 0; n < text.size(); ++n)
            line.strokes.push_back({text[n], row, static_cast<int>(n) + 1, std::nullopt});
        plan.push_back(std::move(line));
        ++row;
    }
    return plan;
}

}  // namespace

Lines typed_lines(std::size_t count, std::size_t length) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    Lines typed(count);
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t n = 0; n < length; ++n)
            typed[i] += alphabet[(i * 7 + n) % alphabet.size()];
    return typed;
}

Lines our_answers() {
    return typed_lines(program_texts::questions.size(), our_answer_length);
}

std::string program_under_test() {
    const char* other = std::getenv("BENCH_PROGRAM");
    return other && *other ? other : PERSONAL_PAGE_PROGRAM;
}

Subject our_program(const std::string& path, const Lines& typed) {
    Subject subject{"ours", {path}, "Untitled", title_shown, {}};
    // The screen as the program builds it, so that every echo's cell and pixels are known.
    console::TextScreen screen;
    screen.set_colour(program_texts::light_green);
    for (std::size_t q = 0; q < typed.size(); ++q) {
        Line line{screen.row(), 1, {}};
        screen.print(program_texts::questions[q], false);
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

Subject xterm(const Lines& typed) {
    // The shell reads each line and drops it: only the tty's echo shows, a line a row.
    return {"xterm",
            {"xterm", "-fn", "8x16", "-b", "0", "-geometry", "80x25", "-T", "xterm", "-e", "sh",
             "-c", "cat >/dev/null"},
            "xterm",
            cursor_drawn,
            lines_on_rows(typed)};
}

Subject floor(const std::string& path, const Lines& typed) {
    return {"floor", {path}, "floor", last_cell_drawn, lines_on_rows(typed)};
}

}  // namespace bench
