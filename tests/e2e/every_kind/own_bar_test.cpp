// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own title bar, on the kinds whose compositor draws no frames for its clients
// (weston, GNOME's mutter): its title in the program's glyphs, greyed while another window is
// active; the box's bar, whose close button answers No; the main window's buttons; and a press
// and drag on it moving the window.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/skip.h"
#include "tests/e2e/driver/own_bar.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

// The text palette's colours that the bar uses, as the VGA text screen shows them.
constexpr std::uint32_t blue = 0x0000AA;
constexpr std::uint32_t light_grey = 0xAAAAAA;
constexpr std::uint32_t dark_grey = 0x555555;
constexpr std::uint32_t black = 0x000000;

// One cell of a bar: its character, drawn with the program's font, in its colours.
struct BarCell {
    char32_t character;
    std::uint32_t ink;
    std::uint32_t paper;
};

// The bar's picture at factor 1, written from the font files themselves.
Image bar_picture(const std::vector<BarCell>& cells) {
    Image image;
    image.width = static_cast<int>(cells.size()) * 8;
    image.height = 16;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const testing_support::FontGlyph& glyph = program_glyph(cells[column].character);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
                image.pixels[static_cast<std::size_t>(y * image.width) + column * 8 +
                             static_cast<std::size_t>(x)] =
                    lit ? cells[column].ink : cells[column].paper;
            }
    }
    return image;
}

// The title from the second column on the bar's own colour, up to `title_columns` columns of
// bar in all.
std::vector<BarCell> title_cells(const std::string& title, int title_columns, bool active) {
    const std::uint32_t paper = active ? blue : dark_grey;
    std::vector<BarCell> cells(static_cast<std::size_t>(title_columns), {U' ', light_grey, paper});
    for (std::size_t n = 0; n < title.size(); ++n)
        cells[n + 1].character = static_cast<char32_t>(title[n]);
    return cells;
}

void add_button(std::vector<BarCell>& cells, char32_t glyph, std::uint32_t ink) {
    for (const char32_t c : {U' ', glyph, U' '}) cells.push_back({c, ink, light_grey});
}

// The main window's bar: "Untitled" on 70 columns of bar, then minimise, the disabled
// maximise, a column of bar and close.
Image window_bar(bool active) {
    std::vector<BarCell> cells = title_cells("Untitled", 70, active);
    add_button(cells, U'▼', black);
    add_button(cells, U'▲', dark_grey);
    cells.push_back({U' ', light_grey, active ? blue : dark_grey});
    add_button(cells, U'x', black);
    return bar_picture(cells);
}

// A box's bar: its title, then only close.
Image box_bar(const std::string& title, int columns, bool active) {
    std::vector<BarCell> cells = title_cells(title, columns - 3, active);
    add_button(cells, U'x', black);
    return bar_picture(cells);
}

// A rectangle of the compositor's screen.
struct Area {
    int x, y, width, height;
    bool overlaps(const Area& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// The frame where the run's program draws its own bar.
OwnBarFrame& own_frame(ProgramRun& run) {
    OwnBarFrame* frame = run.desktop().own_bar();
    if (!frame) throw std::logic_error(run.kind().name + " frames the windows itself");
    return *frame;
}

// The window's picture on the output now.
Point picture_place(ProgramRun& run) {
    return run.desktop().screen().place();
}

// A click into the middle of the window's picture, which gives it the keyboard.
void click_window(ProgramRun& run) {
    const Point picture = picture_place(run);
    run.desktop().input().click({picture.x + console::picture_width * run.factor() / 2,
                                 picture.y + console::picture_height * run.factor() / 2});
}

// The bar above a picture whose top left corner is at `picture`, where another window does not
// cover it: empty once every cell of it that shows (at least ten) is as in `expected`, else
// what differed last.
std::string await_bar(ProgramRun& run, Point picture, const Image& expected,
                      std::optional<Area> cover = std::nullopt) {
    const int f = run.factor();
    const int columns = expected.width / 8;
    OutputScreen& screen = own_frame(run).screen();
    return run.await_shown([&]() -> std::string {
        const Image bar =
            part_of(screen.capture(), picture.x, picture.y - 16 * f, expected.width, 16, f);
        if (!bar.width) return "no bar of whole blocks of pixels above the picture\n";
        int compared = 0;
        std::string wrong;
        for (int column = 0; column < columns; ++column) {
            const Area cell{picture.x + column * 8 * f, picture.y - 16 * f, 8 * f, 16 * f};
            if (cover && cover->overlaps(cell)) continue;
            ++compared;
            for (int y = 0; y < 16; ++y)
                for (int x = column * 8; x < column * 8 + 8; ++x)
                    if (bar.at(x, y) != expected.at(x, y) && wrong.empty())
                        wrong = "the bar's cell " + std::to_string(column + 1) + " differs: at " +
                                std::to_string(x - column * 8) + "," + std::to_string(y) +
                                " it is " + hex_colour(bar.at(x, y)) + ", not " +
                                hex_colour(expected.at(x, y)) + "\n";
        }
        if (compared < 10) return "the bar is covered\n";
        return wrong;
    });
}

// A scenario on one kind whose program draws its own bar, with something more: a factor, an
// action.
template <typename Also>
class OwnBarScenario : public testing::TestWithParam<std::tuple<Kind, Also>> {
protected:
    void SetUp() override {
        if (const std::string missing = kind().missing(); !missing.empty())
            SKIP_OR_FAIL_IN_CI(missing);
    }
    const Kind& kind() const { return std::get<0>(this->GetParam()); }
    const Also& also() const { return std::get<1>(this->GetParam()); }
};

// The kinds where the program draws its own bar; evaluated once the kinds' table is made.
std::vector<Kind> own_bar_kinds() {
    return kinds_with(Program::linux_program, {.own_bar = true});
}

class EveryKindWithOwnBarByFactor : public OwnBarScenario<int> {};

TEST_P(EveryKindWithOwnBarByFactor, ShowsUntitledInTheProgramsGlyphsAndGreysWhileTheBoxIsActive) {
    // Given the first question, the window made the active one by a click into it
    auto run = kind().start({.factor = also()});
    OwnBarFrame& frame = own_frame(*run);
    const int f = run->factor();
    ASSERT_EQ("", run->answer({}, 0));
    click_window(*run);
    const Point picture = picture_place(*run);

    // Then the bar above the picture shows the title and the buttons in the program's glyphs,
    // light grey on blue
    EXPECT_EQ("", await_bar(*run, picture, window_bar(true)));

    // When the page cannot be opened and the report's box is made the active window by a
    // click into it
    const std::array<std::string, 7> missing_folder = {"nofolder\\x", "z", "z", "z", "z", "z", "z"};
    for (std::size_t n = 0; n < missing_folder.size(); ++n) {
        ASSERT_EQ("", run->type_answer(missing_folder[n]));
        run->enter();
        if (n + 1 < missing_folder.size()) {
            ASSERT_EQ("", run->await_question(static_cast<int>(n) + 1));
        }
    }
    const console::MessageBox box = box_of(path_not_found());
    const std::optional<Point> at = frame.box().await(box, *run);
    ASSERT_TRUE(at.has_value());
    run->desktop().input().click({at->x + 2, at->y + 2});

    // Then the box's bar shows its title and only a close button, light grey on blue, and the
    // main window's bar is greyed where the box leaves it to be seen
    const console::BoxDialog dialog = frame.box().dialog(box);
    EXPECT_EQ("", await_bar(*run, *at, box_bar(box.title, dialog.columns(), true)));
    const Area box_window{at->x, at->y - 16 * f, dialog.width() * f, (dialog.height() + 16) * f};
    EXPECT_EQ("", await_bar(*run, picture, window_bar(false), box_window));

    // and the box's close button answers No: the program ends with 0 and writes nothing
    ASSERT_EQ("", frame.box().answer(box, BoxReply::close_button, *run));
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
    EXPECT_EQ("", run->errors());
}

INSTANTIATE_TEST_SUITE_P(Linux, EveryKindWithOwnBarByFactor,
                         testing::Combine(testing::ValuesIn(own_bar_kinds()),
                                          testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_Factor" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Whether the protocol trace has the window's toplevel ask the compositor for `request`.
bool asked(const std::string& trace, const std::string& request) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("-> xdg_toplevel@") != std::string::npos &&
            line.find("." + request + "(") != std::string::npos)
            return true;
    return false;
}

// After everything before has been handled (the bar drawn again for the pointer over its close
// button and gone), the window is where it was, at its size, and never asked to be maximised.
std::string unchanged(ProgramRun& run, Point before) {
    if (std::string drawn = run.await_next_frame(); !drawn.empty()) return drawn;
    if (picture_place(run) != before)
        return "the window moved to " + std::to_string(picture_place(run).x) + "," +
               std::to_string(picture_place(run).y);
    if (asked(run.errors(), "set_maximized")) return "the window asked to be maximised";
    if (!run.running()) return "the program ended";
    return {};
}

struct BarAction {
    const char* name;
    std::function<void(ProgramRun&)> act;
    std::function<std::string(ProgramRun&, Point before)> then;
};

void PrintTo(const BarAction& action, std::ostream* out) {
    *out << action.name;
}

// Cells of the bar: the title's, minimise's, maximise's and close's middle ones.
constexpr int title_cell = 20;
constexpr int minimise_cell = 72;
constexpr int maximise_cell = 75;
constexpr int close_cell = 79;

// The middle of a cell (column 1 to 80) of the window's own title bar on the output.
Point bar_cell(ProgramRun& run, int column) {
    return own_frame(run).bar().cell(picture_place(run), column);
}

const BarAction bar_actions[] = {
    {"CloseEndsTheProgramWithZero",
     [](ProgramRun& run) { run.desktop().input().click(bar_cell(run, close_cell)); },
     [](ProgramRun& run, Point) -> std::string {
         if (run.exit_code() != 0) return "the program did not end with 0";
         if (!run.new_files().empty()) return "the program left a file";
         return {};
     }},
    {"MinimiseTakesTheWindowOffTheScreen",
     [](ProgramRun& run) { run.desktop().input().click(bar_cell(run, minimise_cell)); },
     [](ProgramRun& run, Point before) -> std::string {
         if (!run.await_errors(
                 [](const std::string& trace) { return asked(trace, "set_minimized"); }))
             return "the window never asked to be minimised";
         // Where the picture was, the desktop shows.
         const bool gone = run.await_until([&] {
             const Image part = run.shown();
             return !part.width || !screen_differences(part, run.expected().screen()).empty();
         });
         if (!gone)
             return "the window's picture stayed at " + std::to_string(before.x) + "," +
                    std::to_string(before.y);
         if (!run.running()) return "the program ended";
         return {};
     }},
    {"MaximiseIsDisabled",
     [](ProgramRun& run) { run.desktop().input().click(bar_cell(run, maximise_cell)); }, unchanged},
    {"ADoubleClickOnTheTitleChangesNothing",
     [](ProgramRun& run) {
         Input& input = run.desktop().input();
         input.move(bar_cell(run, title_cell));
         for (int click = 0; click < 2; ++click) {
             input.button(1, true);
             input.button(1, false);
         }
         input.gesture_done();
     },
     unchanged},
    {"ARightClickOnTheTitleOpensTheWindowMenu",
     [](ProgramRun& run) { run.desktop().input().click(bar_cell(run, title_cell), 3); },
     [](ProgramRun& run, Point) -> std::string {
         if (!run.await_errors(
                 [](const std::string& trace) { return asked(trace, "show_window_menu"); }))
             return "the window never asked for the compositor's window menu";
         return {};
     }},
};

class EveryKindWithOwnBarButtons : public OwnBarScenario<BarAction> {};

TEST_P(EveryKindWithOwnBarButtons, DoWhatTheySay) {
    // Given the first question, the program's protocol traced
    auto run = kind().start({.environment = {"WAYLAND_DEBUG=client"}});
    ASSERT_EQ("", run->answer({}, 0));
    const Point before = picture_place(*run);

    // When the bar is used
    also().act(*run);

    // Then
    EXPECT_EQ("", also().then(*run, before));
}

INSTANTIATE_TEST_SUITE_P(Linux, EveryKindWithOwnBarButtons,
                         testing::Combine(testing::ValuesIn(own_bar_kinds()),
                                          testing::ValuesIn(bar_actions)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(EveryKindWithOwnBar, APressAndDragOnTheTitleMovesTheWindow) {
    // Given the first question, the program's protocol traced
    auto run = start({.environment = {"WAYLAND_DEBUG=client"}});
    Input& input = run->desktop().input();
    ASSERT_EQ("", run->answer({}, 0));
    const Point before = picture_place(*run);

    // When the title is pressed, and once the compositor has taken the pointer for the move
    // (the window's pointer left it after the window asked to be moved), the pointer is moved
    // towards the middle of the screen and let go
    const Point from = bar_cell(*run, title_cell);
    input.move(from);
    input.button(1, true);
    ASSERT_TRUE(run->await_errors([](const std::string& trace) {
        const std::size_t move = trace.find(".move(wl_seat@");
        return move != std::string::npos && trace.find(".leave(", move) != std::string::npos;
    })) << "the window never asked to be moved";
    const Image& screen = own_frame(*run).screen().capture();
    const int dx = before.x < screen.width / 4 ? 120 : -120;
    const int dy = before.y < screen.height / 4 ? 90 : -90;
    input.move({from.x + dx, from.y + dy});
    input.button(1, false);
    input.gesture_done();

    // Then the window's picture shows that much further
    ASSERT_EQ("", run->await_shown([&]() -> std::string {
        if (std::string shown = run->differences(); !shown.empty()) return shown;
        if (picture_place(*run) == Point{before.x + dx, before.y + dy}) return {};
        return "the window is at " + std::to_string(picture_place(*run).x) + "," +
               std::to_string(picture_place(*run).y) + "\n";
    }));
    // and the window still takes keys and ends
    click_window(*run);
    EXPECT_EQ("", run->type_answer("Jo"));
    run->ctrl_break();
    EXPECT_EQ(0, run->exit_code());
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKindWithOwnBarByFactor);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryKindWithOwnBarButtons);

}  // namespace
}  // namespace e2e
