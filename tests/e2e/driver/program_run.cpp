// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/program_run.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/e2e/driver/sway_run.h"
#include "tests/e2e/driver/weston_run.h"
#include "tests/e2e/driver/wine_run.h"
#include "tests/e2e/driver/x11_run.h"

namespace e2e {

std::string kind_name(Kind kind) {
    switch (kind) {
        case Kind::x11:
            return "X11";
        case Kind::weston:
            return "Weston";
        case Kind::wine:
            return "Wine";
        case Kind::sway:
            return "Sway";
    }
    return "?";
}

std::filesystem::path program_path() {
    // Another build of the program (the one with the sanitizers) can stand in for this tree's.
    if (const char* other = std::getenv("PERSONAL_PAGE_PROGRAM"); other && *other) return other;
    return PERSONAL_PAGE_PROGRAM;
}

std::filesystem::path windows_program() {
    const char* exe = std::getenv("PERSONAL_PAGE_EXE");
    return exe ? exe : "";
}

std::filesystem::path wine_prefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix ? prefix : "";
}

ProgramRun::ProgramRun(Kind kind, int width, int height,
                       const std::vector<std::string>& server_arguments, int factor,
                       std::optional<std::filesystem::path> drive_c)
    : kind_(kind),
      server_(width, height, server_arguments),
      x_(server_.display()),
      factor_(factor) {
    drive_c_ = drive_c ? *drive_c : own_drive_c_.emplace().path();
}

ProgramRun::~ProgramRun() = default;

std::string ProgramRun::errors() const {
    return read_file(scratch() / "stderr");
}

std::string ProgramRun::await_redrawn(Window window) {
    const Point at = x_.on_screen(window);
    const XWindowAttributes a = x_.attributes(window);
    // The server blanks what the cover laid bare; only the program's drawing brings the
    // window back.
    x_.expose(at.x, at.y, a.width, a.height);
    return await();
}

std::string ProgramRun::await_window_full_screen(Window window) {
    return await_shown([&] {
        const Image screen = x_.capture(window);
        if (screen.width != 1280 || screen.height != 1024)
            return "the window is " + std::to_string(screen.width) + "x" +
                   std::to_string(screen.height) + ", not the 1280x1024 monitor\n";
        const Image inner = picture_inside(screen, 0, (1024 - 800) / 2, 2);
        return inner.width ? screen_differences(inner, expected_.screen())
                           : std::string("not the picture doubled with black around it\n");
    });
}

XSelection& ProgramRun::x_selection(SelectionName which) {
    std::optional<XSelection>& held = which == SelectionName::clipboard ? x_clipboard_ : x_primary_;
    if (!held) held.emplace(server_.display(), scratch(), which);
    return *held;
}

std::filesystem::path ProgramRun::page_file(const std::string& name) const {
    // The name's "\" separate folders, as on Windows.
    std::string path = name + ".html";
    for (char& c : path)
        if (c == '\\') c = '/';
    return drive_c_ / path;
}

std::string ProgramRun::cell_shows(int row, int column, const testing_support::FontGlyph& glyph,
                                   std::uint32_t ink) {
    const Image picture = shown();
    if (!picture.width) return "no picture to read the cell from";
    std::string rows;
    bool same = true;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
            const std::uint32_t pixel = picture.at((column - 1) * 8 + x, (row - 1) * 16 + y);
            same = same && pixel == (lit ? ink : 0u);
            rows += pixel == ink ? '#' : pixel == 0 ? '.' : '?';
        }
        rows += '\n';
    }
    return same ? std::string{} : "the cell shows\n" + rows;
}

std::string ProgramRun::differences_on(const Image& screen, std::optional<Point>& place) const {
    std::string differences;
    if (place) {
        const Image part = picture_on(screen, place);
        differences = part.width ? screen_differences(part, expected_.screen())
                                 : "the window's picture is not where it was\n";
        if (differences.empty()) return {};
    }
    const Image expected =
        picture_of(expected_.screen(), console::screen_columns, console::screen_rows);
    const auto agrees = [&](const Image& part) {
        return screen_differences(part, expected_.screen()).empty();
    };
    if (const std::optional<Point> found = find_picture(screen, expected, factor_, agrees)) {
        place = found;
        return {};
    }
    return differences.empty() ? "the window never showed:\n" + describe(expected_.screen())
                               : differences;
}

std::optional<Point> ProgramRun::box_button(const console::BoxDialog& dialog, BoxReply reply) {
    const console::BoxAnswer answer =
        reply == BoxReply::click_yes ? console::BoxAnswer::yes : console::BoxAnswer::no;
    for (int y = 0; y < dialog.height(); y += 4)
        for (int x = 0; x < dialog.width(); x += 4)
            if (dialog.click(x, y) == answer) return Point{x + 2, y + 2};
    return std::nullopt;
}

Image ProgramRun::picture_on(const Image& screen, std::optional<Point> place) const {
    if (!place) return {};
    return part_of(screen, place->x, place->y, console::picture_width, console::picture_height,
                   factor_);
}

const testing_support::FontGlyph& program_glyph(char32_t character) {
    static const testing_support::FontFile vga = testing_support::read_font_file(GLYPH_FONT_FILE);
    static const testing_support::FontFile second =
        testing_support::read_font_file(GLYPH_FONT_EXTRA_FILE);
    const testing_support::FontGlyph* glyph = testing_support::font_glyph(vga, second, character);
    if (!glyph) throw std::runtime_error("the program's fonts have no glyph for the character");
    return *glyph;
}

std::string ProgramRun::end_session() {
    return kind_name(kind_) + " has no session whose end the window is told of";
}

std::string ProgramRun::await_shown(const std::function<std::string()>& differences) {
    std::string last;
    if (await_until([&] { return (last = differences()).empty(); })) return {};
    if (!program_.running()) {
        const std::optional<int> code = program_.wait_exit(Clock::now());
        last += "the program ended (" + (code ? std::to_string(*code) : std::string("?")) +
                "); its standard error: " + errors();
    }
    return last.empty() ? "nothing showed" : last;
}

std::string ProgramRun::await() {
    return await_shown([&] { return differences(); });
}

std::string ProgramRun::await_title() {
    expected_.title();
    return await();
}

std::string ProgramRun::await_question(int index) {
    expected_.question(index);
    std::string differences = await();
    if (index == 0 && differences.empty() && !first_question_seen_)
        first_question_seen_ = Clock::now();
    return differences;
}

std::string ProgramRun::type_answer(const std::string& keys) {
    // A handful of keys at a time stays well inside the key buffer's 15 places, however
    // slowly the program takes them on a busy machine.
    constexpr std::size_t handful = 8;
    for (std::size_t start = 0; start < keys.size(); start += handful) {
        const std::string some = keys.substr(start, handful);
        type(some);
        expected_.type(some);
        if (std::string differences = await(); !differences.empty()) return differences;
    }
    return {};
}

void ProgramRun::enter() {
    key("Return");
    expected_.enter();
}

std::string ProgramRun::await_closing(int lines, const std::string& location, bool prompt) {
    expected_.closing(lines, location, prompt);
    return await();
}

std::string ProgramRun::answer(const std::array<std::string, 7>& answers, int count) {
    if (std::string differences = await_title(); !differences.empty())
        return "the title: " + differences;
    for (int index = 0; index < count; ++index) {
        const std::string question = "question " + std::to_string(index + 1) + ": ";
        if (std::string differences = await_question(index); !differences.empty())
            return question + differences;
        if (std::string differences = type_answer(answers[static_cast<std::size_t>(index)]);
            !differences.empty())
            return question + differences;
        enter();
    }
    if (count < 7) {
        if (std::string differences = await_question(count); !differences.empty())
            return "question " + std::to_string(count + 1) + ": " + differences;
    }
    return {};
}

std::unique_ptr<ProgramRun> start_program(Kind kind, const RunOptions& options) {
    switch (kind) {
        case Kind::x11:
            return std::make_unique<X11Run>(options);
        case Kind::weston:
            return std::make_unique<WestonRun>(options);
        case Kind::wine:
            return std::make_unique<WineRun>(options);
        case Kind::sway:
            return std::make_unique<SwayRun>(options);
    }
    throw std::logic_error("no such kind");
}

}  // namespace e2e
