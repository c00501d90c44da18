// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself: the cursor bar, keyboard layouts, the full-screen view, no display.
#include <gtest/gtest.h>

#include <thread>

#include "console/model/icon.h"
#include "console/model/picture.h"
#include "tests/e2e/box_text.h"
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

struct AltGrCase {
    const char* name;
    const char* layout;
    const char* chord;      // AltGr with the key that types the character there.
    std::string byte;       // The character's Windows-1252 byte.
    std::string file_name;  // The page's name on the file system, in UTF-8.
};

void PrintTo(const AltGrCase& c, std::ostream* out) {
    *out << c.name;
}

class AltGr : public testing::TestWithParam<AltGrCase> {};

TEST_P(AltGr, TypesTheCharacterOfItsLevel) {
    // Given a layout with AltGr
    const AltGrCase& c = GetParam();
    RunOptions options;
    options.layout = c.layout;
    ProgramRun run(options);
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When "Ann", AltGr with the character's key and "x" are typed as the name
    ASSERT_EQ("", run.type_answer("Ann"));
    run.x().key(c.chord);
    run.expected().print(c.byte, false);
    ASSERT_EQ("", run.await());
    ASSERT_EQ("", run.type_answer("x"));
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        run.enter();
    }

    // Then the answer shows and holds the character: in the page's name and in its records
    const std::filesystem::path page = run.drive_c() / c.file_name;
    ASSERT_EQ("", run.await_closing(1, "", false));
    const std::string bytes = read_file(page);
    EXPECT_EQ("<HTML><HEAD><TITLE>Ann" + c.byte + "x's Page</TITLE></HEAD>\r\n",
              bytes.substr(0, bytes.find('\n') + 1));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

INSTANTIATE_TEST_SUITE_P(Window, AltGr,
                         testing::Values(AltGrCase{"AtSignOnAGermanLayout", "de", "AltGr+q", "@",
                                                   "Ann@x.html"},
                                         AltGrCase{"EuroSignOnAFrenchLayout", "fr", "AltGr+e",
                                                   "\x80", "Ann\xE2\x82\xACx.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Window, TellsTheDesktopItsClassIconPidAndFixedSize) {
    // Given the program's window
    ProgramRun run;
    ASSERT_EQ("", run.await_title());

    // Then it names the desktop entry's id as its class, carries the program's icon, its
    // process and WM_DELETE_WINDOW, and holds its size at 640x400
    EXPECT_EQ(std::string("personal_page\0org.example.personal_page\0", 40),
              run.x().property_bytes(run.window(), "WM_CLASS"));
    EXPECT_EQ(std::vector<std::string>{"WM_DELETE_WINDOW"},
              run.x().atom_names(run.window(), "WM_PROTOCOLS"));
    const std::vector<long> icon = run.x().cardinals(run.window(), "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u + 16 * 16);
    EXPECT_EQ(16, icon[0]);
    EXPECT_EQ(16, icon[1]);
    const std::vector<std::uint32_t> pixels = console::icon_pixels(16);
    for (std::size_t n = 0; n < pixels.size(); ++n)
        ASSERT_EQ(0xFF000000u | pixels[n], static_cast<std::uint32_t>(icon[2 + n])) << n;
    EXPECT_EQ(std::vector<long>{run.process().pid()},
              run.x().cardinals(run.window(), "_NET_WM_PID"));
    const std::vector<long> hints = run.x().cardinals(run.window(), "WM_NORMAL_HINTS");
    ASSERT_EQ(18u, hints.size());
    EXPECT_EQ(16 | 32, hints[0] & (16 | 32)) << "minimum and maximum size";
    EXPECT_EQ((std::vector<long>{640, 400, 640, 400}),
              std::vector<long>(hints.begin() + 5, hints.begin() + 9));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

struct NoSharingCase {
    const char* name;
    std::string resources;
    int scale;
};

void PrintTo(const NoSharingCase& c, std::ostream* out) {
    *out << c.name;
}

class WithoutSharedMemory : public testing::TestWithParam<NoSharingCase> {};

TEST_P(WithoutSharedMemory, TheWindowAndItsBoxShowTheirPictures) {
    // Given an X server that shares no memory with its clients, as over ssh -X
    RunOptions options;
    options.shared_memory = false;
    options.resources = GetParam().resources;
    ProgramRun run(options);
    const int scale = GetParam().scale;
    ASSERT_TRUE(wait_until([&] { return run.x().attributes(run.window()).width == 640 * scale; }));

    // When the questions are answered so that the page's folder is missing
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(index == 0 ? "nofolder\\x" : "z"));
        run.enter();
    }

    // Then every echo showed, and so does the report, which N answers
    EXPECT_EQ("", answer_box(run.x(), "Unhandled Error #76",
                             {"Line: 13 (in main module)", "Path not found", "Continue?"},
                             Reply::n_key, scale));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

INSTANTIATE_TEST_SUITE_P(Window, WithoutSharedMemory,
                         testing::Values(NoSharingCase{"AtItsOwnSize", "", 1},
                                         NoSharingCase{"AtDoubleDensity", "Xft.dpi:\t192\n", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    std::string wayland_display;
    std::string forced;  // PERSONAL_PAGE_WINDOW_SYSTEM.
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ExitsWithOneAfterOneLineOnStandardError) {
    // Given no X server to open the window on
    TempFolder drive_c, scratch;
    const std::string display = GetParam().display;
    const NoDisplayCase& c = GetParam();
    const std::vector<std::string> environment = {
        display.empty() ? "DISPLAY" : "DISPLAY=" + display,
        c.wayland_display.empty() ? "WAYLAND_DISPLAY" : "WAYLAND_DISPLAY=" + c.wayland_display,
        "WAYLAND_SOCKET",
        c.forced.empty() ? "PERSONAL_PAGE_WINDOW_SYSTEM"
                         : "PERSONAL_PAGE_WINDOW_SYSTEM=" + c.forced};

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

INSTANTIATE_TEST_SUITE_P(
    Window, NoDisplay,
    testing::Values(NoDisplayCase{"Unset", "", "", ""},
                    NoDisplayCase{"NobodyListens", dead_display(), "", ""},
                    NoDisplayCase{"NoCompositorAndNoXServer", dead_display(), "wayland-nobody", ""},
                    NoDisplayCase{"ForcedToWaylandWithNoCompositor", dead_display(), "", "wayland"},
                    NoDisplayCase{"ForcedToAWindowSystemThatIsNone", dead_display(), "", "mir"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
