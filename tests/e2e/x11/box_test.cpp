// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own message box on X11: a window of its own with no owner, above the others,
// centred, with the keyboard; its keys, clicks and close; the main window meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/driver/box_text.h"
#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

const std::string first_box = path_not_found().title();
const std::vector<std::string> first_report = path_not_found().lines();

// Answers the questions so that the page's folder does not exist, up to the first report.
void answer_with_missing_folder(X11Run& run) {
    ASSERT_EQ("", run.answer({"nofolder\\x", "z", "z", "z", "z", "z", "z"}));
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The row of the box's buttons, as it reads.
std::string button_row(X11Run& run, Window box) {
    const std::vector<std::string> rows = box_rows(run.x().capture(box));
    return rows.size() > 1 ? rows[rows.size() - 2] : "";
}

TEST(Box, IsAnUnownedDialogAboveTheOthersCentredWithTheKeyboardWhichGoesBackAfterIt) {
    // Given the program without a window manager, its window never focused by the test
    X11Run run({.focus_window = false});
    EXPECT_TRUE(run.x().await([&] { return run.x().input_focus() == run.window(); }))
        << "the window did not take the keyboard";
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When the report of the failed open shows
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // Then it is a dialog kept above, owned by no window, of the program's class, centred on
    // the screen, and it has the keyboard
    EXPECT_EQ(std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"},
              run.x().atom_names(box, "_NET_WM_WINDOW_TYPE"));
    EXPECT_TRUE(holds(run.x().atom_names(box, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ("", run.x().property_bytes(box, "WM_TRANSIENT_FOR"));
    EXPECT_EQ(std::string("personal_page\0org.example.personal_page\0", 40),
              run.x().property_bytes(box, "WM_CLASS"));
    const XWindowAttributes a = run.x().attributes(box);
    const Point at = run.x().on_screen(box);
    EXPECT_EQ((1280 - a.width) / 2, at.x);
    EXPECT_EQ((1024 - a.height) / 2, at.y);
    EXPECT_TRUE(run.x().await([&] { return run.x().input_focus() == box; }));

    // and while it waits, the main window paints what the box no longer covers once it is
    // moved away
    XMoveWindow(run.x().display(), box, 0, 0);
    XSync(run.x().display(), False);
    EXPECT_EQ("", run.await());

    // and Enter answers it Yes: the next report follows
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::enter));
    EXPECT_TRUE(run.x().wait_window(write_report(14).title()));
    run.close();
    ASSERT_EQ("", run.answer_box(write_report(14), BoxReply::enter));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Box, TabAndTheArrowsMoveItsFocusAndEnterPressesTheFocusedButton) {
    // Given the report of the failed open, Yes focused
    X11Run run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));
    const std::string yes_focused = "\x10 Yes  \x11";
    const std::string no_focused = "\x10  No  \x11";
    EXPECT_NE(std::string::npos, button_row(run, box).find(yes_focused)) << button_row(run, box);

    // When Tab, Left and Right move the focus
    // Then it moves between the buttons
    const std::pair<const char*, const std::string*> steps[] = {{"Tab", &no_focused},
                                                                {"Tab", &yes_focused},
                                                                {"Right", &no_focused},
                                                                {"Left", &yes_focused},
                                                                {"Shift_L+Tab", &no_focused}};
    for (const auto& [key, focused] : steps) {
        run.key(key);
        EXPECT_TRUE(run.x().await([&] {
            return button_row(run, box).find(*focused) != std::string::npos;
        })) << key
            << ": " << button_row(run, box);
    }

    // and Enter on No ends the program, with 0 and no page
    run.key("Return");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

TEST(Box, EscapeDoesNotAnswerIt) {
    // Given the report of the failed open
    X11Run run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When Esc is pressed, then Tab, and then N
    run.key("Escape");
    run.key("Tab");

    // Then Esc left the box waiting: the Tab after it moved its focus to No
    EXPECT_TRUE(run.x().await([&] {
        return button_row(run, box).find("\x10  No  \x11") != std::string::npos;
    })) << button_row(run, box);
    // and only N answered it: the program ended with 0 and without the next report
    run.key("n");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_FALSE(run.x().find_window(write_report(14).title()).has_value());
}

TEST(Box, ClosingItsWindowAnswersNo) {
    // Given the report of the failed open
    X11Run run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When its window is asked to close, as a window manager's close button does
    run.x().request_close(box);

    // Then that is No: the program ends with 0, before the next report
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_FALSE(run.x().find_window(write_report(14).title()).has_value());
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

TEST(Box, KeysTypedIntoTheMainWindowWhileItIsOpenReachTheProgram) {
    // Given the report of the failed open
    X11Run run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When Ctrl+Break is pressed in the main window while the box waits, and the box is then
    // answered Yes by a click
    run.x().focus(run.window());
    run.ctrl_break();
    ASSERT_EQ("", run.await_next_frame());
    EXPECT_TRUE(run.running()) << "the program ended before the box was answered";
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::click_yes));

    // Then the program ends after the answer, instead of going on to the next report
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_FALSE(run.x().find_window(write_report(14).title()).has_value());
}

TEST(Box, AtDoubleDensityItIsDrawnAtTheWindowsFactorAndAnswersAClickThere) {
    // Given a desktop at 192 dpi and the report of the failed open
    X11Run run({.resources = "Xft.dpi:\t192\n"});
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);

    // When it shows
    // Then every pixel of it is doubled, and a click on its No button answers No
    ASSERT_TRUE(box_shows(run.x(), box, first_report, 2))
        << box_rows(run.x().capture(box), 2).size();
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::click_no));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

TEST(Box, UnderAWindowManagerEachReportTakesTheKeyboardAndGivesItBack) {
    // Given a window manager and the report of the failed open
    X11Run run({.window_manager = true});
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When every report is answered Yes by Enter, without the test moving the keyboard
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box(write_report(statement), BoxReply::enter))
            << "statement " << statement;

    // Then the main window has the keyboard back: the end prompt's key reaches it
    ASSERT_EQ("", run.await_closing(2, run.location_line("nofolder\\x", false), true));
    run.type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
