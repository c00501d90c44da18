// SPDX-License-Identifier: GPL-2.0-or-later
// A page that cannot be created: the error reports, their answers and what follows them.
#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/box_text.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Answers the questions so that the page's folder does not exist, up to the first report.
void answer_with_missing_folder(ProgramRun& run) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(index == 0 ? "nofolder\\x" : "z"));
        run.enter();
    }
}

std::vector<std::string> report(int statement, const std::string& message) {
    return {"Line: " + std::to_string(statement) + " (in main module)", message, "Continue?"};
}

TEST(PageFailure, YesToEveryReportShowsSevenBadFileNumbersAndTheTruthfulLocation) {
    // Given a name whose folder does not exist
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When every report is answered Yes
    // Then the open reports 76 in statement 13, and each write 52 in statements 14 to 20
    ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #76", report(13, "Path not found"), true));
    for (int statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #52",
                                 report(statement, "Bad file name or number"), true))
            << "statement " << statement;
    // and the closing lines say that the page could not be written, no ninth report comes,
    // no file is left behind, and the end prompt's key ends with 0
    const std::string location = location_message(run.drive_c() / "nofolder" / "x.html", false);
    ASSERT_EQ("", run.await_closing(2, location, true));
    EXPECT_FALSE(run.x().find_window("Unhandled Error #52").has_value());
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

TEST(PageFailure, NoToTheFirstReportEndsAtOnceWithZero) {
    // Given the report of the failed open
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When it is answered No
    ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #76", report(13, "Path not found"), false));

    // Then the process ends with 0 without a further report (which would hold it) or the
    // closing lines' five seconds, and creates nothing
    EXPECT_EQ(0, run.exit_code(4s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

TEST(PageFailure, ACloseRequestWhileAReportIsOpenEndsOnlyAfterItsAnswer) {
    // Given the report of the failed open on the screen
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    const Window box = run.x().wait_window("Unhandled Error #76");

    // When the window is asked to close while the report waits
    run.x().request_close(run.window());

    // Then the process waits for the answer (the request is seen within about 16 ms)
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(run.process().running());
    EXPECT_TRUE(run.x().exists(box));
    // and after Yes (a click on its button) it ends with 0 instead of going on to the next
    // report
    ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #76", report(13, "Path not found"),
                             Reply::click_yes));
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

}  // namespace
}  // namespace e2e
