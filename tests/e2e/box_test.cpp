// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own message box on X11: a window of its own with no owner, above the others,
// centred, with the keyboard; its keys, clicks and close; the main window meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/box_text.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

const std::string first_box = "Unhandled Error #76";
const std::vector<std::string> first_report = {"Line: 13 (in main module)", "Path not found",
                                               "Continue?"};

// Answers the questions so that the page's folder does not exist, up to the first report.
void answer_with_missing_folder(ProgramRun& run) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(index == 0 ? "nofolder\\x" : "z"));
        run.enter();
    }
}

bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The row of the box's buttons, as it reads.
std::string button_row(ProgramRun& run, Window box) {
    const std::vector<std::string> rows = box_rows(run.x().capture(box));
    return rows.size() > 1 ? rows[rows.size() - 2] : "";
}

TEST(Box, IsAnUnownedDialogAboveTheOthersCentredWithTheKeyboardWhichGoesBackAfterIt) {
    // Given the program without a window manager, its window never focused by the test
    RunOptions options;
    options.focus_window = false;
    ProgramRun run(options);
    EXPECT_TRUE(wait_until([&] { return run.x().input_focus() == run.window(); }))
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
    EXPECT_TRUE(wait_until([&] { return run.x().input_focus() == box; }));

    // and while it waits, the main window paints what the box no longer covers once it is
    // moved away
    XMoveWindow(run.x().display(), box, 0, 0);
    XSync(run.x().display(), False);
    run.expected().show_cursor(false);
    EXPECT_EQ("", run.await());

    // and Enter answers it Yes: the next report follows
    ASSERT_EQ("", answer_box(run.x(), first_box, first_report, Reply::enter));
    EXPECT_TRUE(run.x().wait_window("Unhandled Error #52"));
    run.x().request_close(run.window());
    ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #52",
                             {"Line: 14 (in main module)", "Bad file name or number", "Continue?"},
                             Reply::enter));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Box, TabAndTheArrowsMoveItsFocusAndEnterPressesTheFocusedButton) {
    // Given the report of the failed open, Yes focused
    ProgramRun run;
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
        run.x().key(key);
        EXPECT_TRUE(wait_until([&] {
            return button_row(run, box).find(*focused) != std::string::npos;
        })) << key
            << ": " << button_row(run, box);
    }

    // and Enter on No ends the program at once, with 0 and no page
    run.x().key("Return");
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

TEST(Box, EscapeDoesNotAnswerIt) {
    // Given the report of the failed open
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When Esc is pressed, and then N
    run.x().key("Escape");
    run.x().key("n");

    // Then only N answered it: the program ended with 0 and without the next report
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_FALSE(run.x().find_window("Unhandled Error #52").has_value());
}

TEST(Box, ClosingItsWindowAnswersNo) {
    // Given the report of the failed open
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When its window is asked to close, as a window manager's close button does
    run.x().request_close(box);

    // Then that is No: the program ends with 0, before the next report
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

TEST(Box, KeysTypedIntoTheMainWindowWhileItIsOpenReachTheProgram) {
    // Given the report of the failed open
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);
    ASSERT_TRUE(box_shows(run.x(), box, first_report));

    // When Ctrl+Break is pressed in the main window while the box waits, and the box is then
    // answered Yes by a click
    run.x().focus(run.window());
    run.x().key("Control_L+Pause");
    EXPECT_TRUE(run.process().running()) << "the program ended before the box was answered";
    ASSERT_EQ("", answer_box(run.x(), first_box, first_report, Reply::click_yes));

    // Then the program ends after the answer, instead of going on to the next report
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_FALSE(run.x().find_window("Unhandled Error #52").has_value());
}

TEST(Box, AtDoubleDensityItIsDrawnAtTheWindowsFactorAndAnswersAClickThere) {
    // Given a desktop at 192 dpi and the report of the failed open
    RunOptions options;
    options.resources = "Xft.dpi:\t192\n";
    ProgramRun run(options);
    ASSERT_TRUE(wait_until([&] { return run.x().attributes(run.window()).width == 1280; }));
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window(first_box);

    // When it shows
    // Then every pixel of it is doubled, and a click on its No button answers No
    ASSERT_TRUE(box_shows(run.x(), box, first_report, 2))
        << box_rows(run.x().capture(box), 2).size();
    ASSERT_EQ("", answer_box(run.x(), first_box, first_report, Reply::click_no, 2));
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

TEST(Box, UnderAWindowManagerEachReportTakesTheKeyboardAndGivesItBack) {
    // Given a window manager and the report of the failed open
    RunOptions options;
    options.window_manager = true;
    ProgramRun run(options);
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When every report is answered Yes by Enter, without the test moving the keyboard
    ASSERT_EQ("", answer_box(run.x(), first_box, first_report, Reply::enter));
    for (int statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #52",
                                 {"Line: " + std::to_string(statement) + " (in main module)",
                                  "Bad file name or number", "Continue?"},
                                 Reply::enter))
            << "statement " << statement;

    // Then the main window has the keyboard back: the end prompt's key reaches it
    const std::string location = location_message(run.drive_c() / "nofolder" / "x.html", false);
    ASSERT_EQ("", run.await_closing(2, location, true));
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
