// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself on X11: the cursor bar, keyboard layouts, its properties, a server that
// shares no memory, no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "console/model/icon.h"
#include "console/model/picture.h"
#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

// Whether any cell of the picture shows the cursor bar.
bool any_bar(const Image& picture) {
    for (int row = 1; row <= console::screen_rows; ++row)
        for (int column = 1; column <= console::screen_columns; ++column)
            if (read_cell(picture, row, column).bar) return true;
    return false;
}

TEST(Window, TheCursorBarBlinksWhileAQuestionWaitsAndNotAtThePrompt) {
    // Given the first question waiting with "Jo" typed
    X11Run run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When the cell after the answer is watched as the window draws it
    bool on = false, off = false;
    std::uint32_t colour = 0;
    run.x().await([&] {
        const SeenCell cell = read_cell(run.x().capture(run.window()), 1, 55);
        (cell.bar ? on : off) = true;
        if (cell.bar) colour = cell.colour;
        return on && off;
    });

    // Then its bar went on and off, in light green
    EXPECT_TRUE(on);
    EXPECT_TRUE(off);
    EXPECT_EQ(0x55FF55u, colour);

    // and at the end prompt no bar shows anywhere, in any picture from its first (where a
    // shown cursor would be on, as after every change) to one drawn again after it
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        run.enter();
    }
    const std::string location = run.location_line("Jo", true);
    ASSERT_EQ("", run.await_closing(1, location, false));
    run.key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, false));
    run.key("Shift_L");
    run.expected().closing(2, location, true);
    bool bar = false;
    run.x().await([&] {
        const Image picture = run.x().capture(run.window());
        bar = bar || any_bar(picture);
        return screen_differences(picture, run.expected().screen()).empty() || bar;
    });
    EXPECT_FALSE(bar);
    EXPECT_EQ("", run.await_next_frame());
    EXPECT_FALSE(any_bar(run.x().capture(run.window())));
    run.type("e");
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
    X11Run run({.layout = c.layout});
    ASSERT_EQ("", run.answer({}, 0));

    // When "Ann", AltGr with the character's key and "x" are typed as the name
    ASSERT_EQ("", run.type_answer("Ann"));
    run.key(c.chord);
    run.expected().type(c.byte);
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
    run.close();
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
    X11Run run;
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
    run.close();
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
    X11Run run({.resources = GetParam().resources, .shared_memory = false});
    ASSERT_EQ(GetParam().scale, run.factor());

    // When the questions are answered so that the page's folder is missing
    ASSERT_EQ("", run.answer({"nofolder\\x", "z", "z", "z", "z", "z", "z"}));

    // Then every echo showed at the density's factor, and so does the report, which N answers
    EXPECT_EQ("", run.answer_box(path_not_found(), BoxReply::n_key));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

INSTANTIATE_TEST_SUITE_P(Window, WithoutSharedMemory,
                         testing::Values(NoSharingCase{"AtItsOwnSize", "", 1},
                                         NoSharingCase{"AtDoubleDensity", "Xft.dpi:\t192\n", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    const char* name = "";
    std::string display{};  // Empty: DISPLAY unset.
    std::string wayland_display{};
    std::string forced{};  // PERSONAL_PAGE_WINDOW_SYSTEM.
    // The window systems tried, in that order; or none, and the reason the choice was refused.
    std::vector<std::string> tried{};
    std::string refused{};
};

// What is wrong with the one line on standard error: "The window cannot be opened: " and the
// refused choice's reason, or each tried window system's as "<name>: <reason>", joined by "; "
// in the order tried, naming no window system that was not tried. Empty when it is right.
std::string opening_failure_differences(const std::string& errors, const NoDisplayCase& c) {
    const std::string opening = "The window cannot be opened: ";
    if (!c.refused.empty()) {
        const std::string expected = opening + c.refused + "\n";
        return errors == expected ? "" : "not \"" + expected + "\"";
    }
    std::string pattern = opening;
    for (std::size_t index = 0; index < c.tried.size(); ++index)
        pattern += (index ? "; " : "") + c.tried[index] + ": .+";
    if (!std::regex_match(errors, std::regex(pattern + "\\n")))
        return "not of the form \"" + pattern + "\"";
    for (const std::string system : {"Wayland", "X11"}) {
        const bool tried = std::find(c.tried.begin(), c.tried.end(), system) != c.tried.end();
        if (!tried && errors.find(system + ": ") != std::string::npos)
            return "it names " + system + ", which was not tried";
    }
    return {};
}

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
    EXPECT_EQ("", opening_failure_differences(errors, c)) << errors;
    EXPECT_EQ(std::vector<std::string>{}, entries(drive_c.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Window, NoDisplay,
    testing::Values(
        NoDisplayCase{.name = "Unset", .tried = {"X11"}},
        NoDisplayCase{.name = "NobodyListens", .display = dead_display(), .tried = {"X11"}},
        NoDisplayCase{.name = "NoCompositorAndNoXServer",
                      .display = dead_display(),
                      .wayland_display = "wayland-nobody",
                      .tried = {"Wayland", "X11"}},
        NoDisplayCase{.name = "ForcedToWaylandWithNoCompositor",
                      .display = dead_display(),
                      .forced = "wayland",
                      .tried = {"Wayland"}},
        NoDisplayCase{
            .name = "ForcedToAWindowSystemThatIsNone",
            .display = dead_display(),
            .forced = "mir",
            .refused = "PERSONAL_PAGE_WINDOW_SYSTEM is \"mir\"; it may be \"x11\" or \"wayland\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
