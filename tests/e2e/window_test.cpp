// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself: the cursor bar, keyboard layouts, the full-screen view, no display.
#include <gtest/gtest.h>

#include <thread>

#include "console/model/picture.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Watches one cell for `limit` and tells whether its cursor bar was seen on and off, and in
// which colour it was lit.
struct BarSeen {
    bool on = false;
    bool off = false;
    std::uint32_t colour = 0;
};
BarSeen watch_bar(ProgramRun& run, int row, int column, Clock::duration limit, bool until_both) {
    BarSeen seen;
    wait_until(
        [&] {
            const SeenCell cell = read_cell(run.x().capture(run.window()), row, column);
            (cell.bar ? seen.on : seen.off) = true;
            if (cell.bar) seen.colour = cell.colour;
            return until_both && seen.on && seen.off;
        },
        limit);
    return seen;
}

TEST(Window, TheCursorBarBlinksWhileAQuestionWaitsAndNotAtThePrompt) {
    // Given the first question waiting with "Jo" typed
    ProgramRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When the cell after the answer is watched
    const BarSeen question = watch_bar(run, 1, 55, 5s, true);

    // Then its bar went on and off, in light green
    EXPECT_TRUE(question.on);
    EXPECT_TRUE(question.off);
    EXPECT_EQ(0x55FF55u, question.colour);

    // and at the end prompt no bar shows anywhere
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        run.enter();
    }
    const std::string location = location_message(run.drive_c() / "Jo.html", true);
    ASSERT_EQ("", run.await_closing(1, location, false));
    run.x().key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, false));
    run.x().key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, true));
    const BarSeen prompt =
        watch_bar(run, console::prompt_row, end_prompt.size() + 1, 1500ms, false);
    EXPECT_FALSE(prompt.on);
    const Image picture = run.x().capture(run.window());
    for (int row = 1; row <= console::screen_rows; ++row)
        for (int column = 1; column <= console::screen_columns; ++column)
            EXPECT_FALSE(read_cell(picture, row, column).bar) << row << "," << column;
    run.x().type("e");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Window, AltGrTypesTheAtSignOnAGermanLayout) {
    // Given the German layout, on which "@" is AltGr+Q
    ProgramRun run({.window_manager = false, .layout = "de", .resources = ""});
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When "Ann", AltGr+Q and "x" are typed as the name
    ASSERT_EQ("", run.type_answer("Ann"));
    run.x().key("AltGr+q");
    run.expected().print("@", false);
    ASSERT_EQ("", run.await());
    ASSERT_EQ("", run.type_answer("x"));
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        run.enter();
    }

    // Then the answer shows and holds the "@": in the page's name and in its records
    const std::filesystem::path page = run.drive_c() / "Ann@x.html";
    ASSERT_EQ("", run.await_closing(1, "", false));
    const std::string bytes = read_file(page);
    EXPECT_EQ("<HTML><HEAD><TITLE>Ann@x's Page</TITLE></HEAD>\r\n",
              bytes.substr(0, bytes.find('\n') + 1));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Window, AltEnterShowsTheScreenDoubledInFullScreenAndBack) {
    // Given a window manager, and the first question with "An" typed
    ProgramRun run({.window_manager = true, .layout = "", .resources = ""});
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("An"));

    // When Alt+Enter is pressed
    run.x().key("Alt_L+Return");

    // Then the window fills the 1280x1024 screen with the picture doubled, centred, black
    // around it
    std::string differences = "the window never filled the screen";
    wait_until([&] {
        const Image screen = run.x().capture(run.window());
        if (screen.width != 1280 || screen.height != 1024) return false;
        const Image inner = picture_inside(screen, 0, (1024 - 800) / 2, 2);
        differences = inner.width ? screen_differences(inner, run.expected())
                                  : "not the picture doubled with black around it";
        return differences.empty();
    });
    EXPECT_EQ("", differences);

    // and a second Alt+Enter brings back the 640x400 window, still on the first question,
    // which Enter neither time reached
    run.x().key("Alt_L+Return");
    EXPECT_TRUE(wait_until([&] {
        const XWindowAttributes a = run.x().attributes(run.window());
        return a.width == console::picture_width && a.height == console::picture_height;
    }));
    ASSERT_EQ("", run.type_answer("n"));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

// A display number nobody serves.
std::string dead_display() {
    for (int number = 1000;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

struct NoDisplayCase {
    const char* name;
    std::string display;  // Empty: DISPLAY unset.
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ExitsWithOneAfterOneLineOnStandardError) {
    // Given no X server to open the window on
    TempFolder drive_c, scratch;
    const std::string display = GetParam().display;
    const std::vector<std::string> environment = {
        display.empty() ? "DISPLAY" : "DISPLAY=" + display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};

    // When the program starts
    Child program({program_path().string()}, environment, drive_c.path(),
                  scratch.path() / "stderr");

    // Then it ends with 1, having said why on exactly one line, and created nothing
    EXPECT_EQ(1, program.wait_exit());
    const std::string errors = read_file(scratch.path() / "stderr");
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    EXPECT_GT(errors.size(), 1u);
    EXPECT_EQ('\n', errors.back());
    EXPECT_EQ(std::vector<std::string>{}, entries(drive_c.path()));
}

INSTANTIATE_TEST_SUITE_P(Window, NoDisplay,
                         testing::Values(NoDisplayCase{"Unset", ""},
                                         NoDisplayCase{"NobodyListens", dead_display()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
