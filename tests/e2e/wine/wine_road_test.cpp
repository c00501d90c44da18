// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program under Wine: the road with typical answers onto the real drive C, the
// failed open and its reports, and the ways out of the program.
#include <gtest/gtest.h>

#include <thread>

#include "support/skip.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"
#include "tests/e2e/wine_run.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::array<std::string, 6> typical = {
    "Ann O'Lee", "navy", "ivory", "Courier", "ann@example.org", "42",
};

const std::string typical_page =
    "<HTML><HEAD><TITLE>Ann O&#39;Lee's Page</TITLE></HEAD>\r\n"
    "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>Ann O&#39;Lee</H1>\r\n"
    "<br>\r\n"
    "Age:42<br>\r\n"
    "Fav. Food:Fish &amp; chips<br>\r\n"
    "<a href='mailto:ann@example.org'>My Email</a>\r\n"
    "</BODY></HTML>\r\n";

class WineRoad : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
    }
};

// Answers the first question with a name whose folder is missing on drive C, and the rest.
void answer_with_missing_folder(WineRun& run) {
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("nofolder\\x"));
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer("a"));
        run.enter();
    }
}

TEST_F(WineRoad, TypicalAnswersGiveTheirPageOnDriveCAndExitZero) {
    // Given the program under Wine, and no page of that name on drive C
    std::filesystem::remove(wine_prefix() / "drive_c" / "Ann O'Lee.html");
    WineRun run;

    // When the seven questions are answered, a comma typed into the food
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 6; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer(typical[static_cast<std::size_t>(index)]));
        run.enter();
    }
    ASSERT_EQ("", run.await_question(6));
    ASSERT_EQ("", run.type_answer("Fish"));
    run.x().type(",");
    ASSERT_EQ("", run.type_answer(" & chips"));
    run.enter();

    // Then the comma never shows, the closing lines name the page on drive C, the end
    // prompt's key ends the program with 0, and the page holds its exact bytes
    const std::string location = windows_location("c:\\Ann O'Lee.html", true);
    ASSERT_EQ("", run.await_closing(2, location, true));
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_EQ(typical_page, read_file(wine_prefix() / "drive_c" / "Ann O'Lee.html"));
    std::filesystem::remove(wine_prefix() / "drive_c" / "Ann O'Lee.html");
}

TEST_F(WineRoad, YesToEveryReportOfAFailedOpenShowsSevenBadFileNumbers) {
    // Given a name whose folder does not exist on drive C
    WineRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When every report is answered Yes
    // Then the open reports 76, each write 52, and the closing lines say the page failed
    ASSERT_EQ("", run.answer_box("Unhandled Error #76", true));
    for (int statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box("Unhandled Error #52", true)) << "statement " << statement;
    ASSERT_EQ("", run.await_closing(2, windows_location("c:\\nofolder\\x.html", false), true));
    EXPECT_FALSE(run.x().find_window("Unhandled Error #52").has_value());
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_FALSE(std::filesystem::exists(wine_prefix() / "drive_c" / "nofolder"));
}

TEST_F(WineRoad, NoToTheFirstReportEndsAtOnceWithZero) {
    // Given the report of the failed open
    WineRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When it is answered No
    ASSERT_EQ("", run.answer_box("Unhandled Error #76", false));

    // Then the program ends with 0 without a further report or the closing lines
    EXPECT_EQ(0, run.exit_code(4s));
}

TEST_F(WineRoad, ACloseRequestDuringAQuestionEndsWithZeroAndNoPage) {
    // Given the first question with a name typed
    std::filesystem::remove(wine_prefix() / "drive_c" / "Closed.html");
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Closed"));

    // When the window is asked to close
    run.x().request_close(run.window());

    // Then the program ends with 0 and no page was begun
    EXPECT_EQ(0, run.exit_code());
    EXPECT_FALSE(std::filesystem::exists(wine_prefix() / "drive_c" / "Closed.html"));
}

TEST_F(WineRoad, AltF4IsAKeyAndDoesNotClose) {
    // Given the first question with "Al" typed
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Al"));

    // When Alt+F4 is pressed, and then "i"
    run.x().key("Alt_L+F4");
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ("", run.type_answer("i"));

    // Then the window is still there and the answer goes on: the two-byte key is ignored
    EXPECT_TRUE(run.process().running());
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineRoad, AltEnterShowsTheScreenDoubledOnTheWholeMonitorAndBack) {
    // Given the first question with "An" typed
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("An"));

    // When Alt+Enter is pressed
    run.x().key("Alt_L+Return");

    // Then the window covers the 1280x1024 monitor with the picture doubled, centred, black
    // around it
    std::string differences = "the window never covered the monitor";
    wait_until([&] {
        const Image screen = run.x().capture(run.window());
        if (screen.width != 1280 || screen.height != 1024) return false;
        const Image inner = picture_inside(screen, 0, (1024 - 800) / 2, 2);
        differences = inner.width ? screen_differences(inner, run.expected())
                                  : "not the picture doubled with black around it";
        return differences.empty();
    });
    EXPECT_EQ("", differences);

    // and a second Alt+Enter brings back the framed 640x400 window, still on the first
    // question, which Enter neither time reached
    run.x().key("Alt_L+Return");
    EXPECT_EQ("", run.await());
    ASSERT_EQ("", run.type_answer("n"));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineRoad, AMaximisedOrResizedWindowComesBackTo640By400) {
    for (const std::string command : {"maximise", "resize"}) {
        SCOPED_TRACE(command);
        // Given the first question waiting
        WineRun run;
        ASSERT_EQ("", run.await_title());
        ASSERT_EQ("", run.await_question(0));

        // When the window is maximised, or resized, by another program
        ASSERT_EQ(0, run.run_helper("window_command", {command}));

        // Then its client area is 640x400 again, framed as before, showing the question
        EXPECT_TRUE(wait_until([&] {
            const XWindowAttributes a = run.x().attributes(run.window());
            return a.width == 646 && a.height == 425;
        })) << run.x().attributes(run.window()).width
            << "x" << run.x().attributes(run.window()).height;
        EXPECT_EQ("", run.await());
        run.x().request_close(run.window());
        EXPECT_EQ(0, run.exit_code());
    }
}

TEST_F(WineRoad, ALogOffEndsTheProgramBeforeTheSystemGoesOn) {
    // Given the first question waiting
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When the session ends
    const auto told = run.run_helper("window_command", {"end_session"});

    // Then the window agreed, and the program has ended with 0 by the time it was told
    EXPECT_EQ(0, told);
    EXPECT_EQ(0, run.exit_code(std::chrono::seconds(5)));
}

TEST_F(WineRoad, CtrlBreakEndsTheProgram) {
    // Given the first question waiting
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When Ctrl+Break is pressed
    run.x().key("Control_L+Pause");

    // Then the program ends with 0
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineRoad, PauseDuringAQuestionDiscardsTheNextKeyOnly) {
    // Given the first question with "Al" typed
    WineRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Al"));

    // When Pause, "x" and "i" follow
    run.x().key("Pause");
    run.x().type("x");
    run.x().type("i");

    // Then only "i" reaches the answer
    run.expected().print("i", false);
    EXPECT_EQ("", run.await());
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineRoad, ALetterBeyondAsciiArrivesAsItsAnsiByteOnScreenAndInThePage) {
    // Given the questions answered up to the food, on a page of its own
    const auto page = wine_prefix() / "drive_c" / "Rene.html";
    std::filesystem::remove(page);
    WineRun run;
    const std::array<std::string, 6> answers = {"Rene", "navy", "ivory", "Courier", "r@x.org", "7"};
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 6; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer(answers[static_cast<std::size_t>(index)]));
        run.enter();
    }
    ASSERT_EQ("", run.await_question(6));
    ASSERT_EQ("", run.type_answer("Cr"));

    // When an e with an acute accent is typed from inside the prefix, and the rest of the food
    ASSERT_EQ(0, run.run_helper("send_unicode", {"e9"}));

    // Then the screen shows byte 233's glyph, and the page holds byte 233
    run.expected().print("\xE9", false);
    ASSERT_EQ("", run.await());
    ASSERT_EQ("", run.type_answer("pe"));
    run.enter();
    ASSERT_EQ("", run.await_closing(2, windows_location("c:\\Rene.html", true), true));
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_NE(std::string::npos, read_file(page).find("Fav. Food:Cr\xE9pe<br>\r\n"));
    std::filesystem::remove(page);
}

TEST_F(WineRoad, WithoutADisplayTheProgramExitsOneWithALine) {
    // Given no X display at all
    TempFolder scratch;
    Child program(
        {"wine", windows_program().string()},
        {"DISPLAY", "WAYLAND_DISPLAY", "WINEDEBUG=-all", "WINEPREFIX=" + wine_prefix().string()},
        scratch.path(), scratch.path() / "stderr");

    // Then it ends with 1 and says why in one line
    EXPECT_EQ(1, program.wait_exit(60s));
    const std::string errors = read_file(scratch.path() / "stderr");
    EXPECT_EQ(0u, errors.find("The window cannot be opened")) << errors;
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
}

}  // namespace
}  // namespace e2e
