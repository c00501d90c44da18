// SPDX-License-Identifier: GPL-2.0-or-later
// The error report under a Wayland compositor: the program's own box, a window of its own,
// answered by keys and clicks while the main window goes on.
#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include "console/model/errors.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/wayland_run.h"

namespace e2e {
namespace {

// Answers the questions so that the page's folder does not exist, up to the first report.
void answer_with_missing_folder(WaylandRun& run) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(index == 0 ? "nofolder\\x" : "z"));
        run.enter();
    }
}

console::MessageBox report(unsigned error, unsigned statement) {
    return {console::report_title(error), console::report_text(statement, error),
            console::BoxButtons::yes_no};
}

TEST(WaylandBox, YesToEveryReportShowsSevenBadFileNumbersAndTheTruthfulLocation) {
    // Given a name whose folder does not exist
    WaylandRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When every report is answered Yes (Enter, the box having the keyboard)
    // Then the open reports 76 in statement 13, and each write 52 in statements 14 to 20
    ASSERT_EQ("", run.answer_box(report(76, 13), WaylandRun::Reply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box(report(52, statement), WaylandRun::Reply::enter))
            << "statement " << statement;
    // and the closing lines say that the page could not be written, no file is left behind,
    // and the end prompt's key ends with 0
    const std::string location = location_message(run.drive_c() / "nofolder" / "x.html", false);
    ASSERT_EQ("", run.await_closing(2, location, true));
    run.click_window();
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

struct NoCase {
    const char* name;
    WaylandRun::Reply reply;
};

void PrintTo(const NoCase& c, std::ostream* out) {
    *out << c.name;
}

class WaylandBoxNo : public testing::TestWithParam<NoCase> {};

TEST_P(WaylandBoxNo, ToTheFirstReportEndsAtOnceWithZero) {
    // Given the report of the failed open
    WaylandRun run;
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));

    // When it is answered No, or its window is closed
    ASSERT_EQ("", run.answer_box(report(76, 13), GetParam().reply));

    // Then the process ends with 0 without a further report (which would hold it) or the
    // closing lines' five seconds, and creates nothing
    EXPECT_EQ(0, run.exit_code(4s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Answers, WaylandBoxNo,
                         testing::Values(NoCase{"KeyN", WaylandRun::Reply::key_n},
                                         NoCase{"ClickOnNo", WaylandRun::Reply::click_no},
                                         NoCase{"ItsWindowClosed",
                                                WaylandRun::Reply::close_button}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandBox, ACloseRequestWhileAReportIsOpenEndsOnlyAfterItsAnswer) {
    // Given the report of the failed open on the screen, the program's protocol traced
    WaylandOptions options;
    options.environment = {"WAYLAND_DEBUG=client"};
    WaylandRun run(options);
    ASSERT_NO_FATAL_FAILURE(answer_with_missing_folder(run));
    ASSERT_TRUE(run.await_box(report(76, 13)).has_value());
    // in a window of its own titled like the box, with no parent: no window owns it
    EXPECT_NE(std::string::npos, run.errors().find(".set_title(\"Unhandled Error #76\")"));
    EXPECT_EQ(std::string::npos, run.errors().find(".set_parent(xdg_toplevel@"));

    // When the program is asked to end (SIGTERM, as a session's end asks) while the report
    // waits
    ::kill(run.process().pid(), SIGTERM);

    // Then the process waits for the answer (the request is seen within about 16 ms)
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(run.process().running());
    // and after Yes it ends with 0 instead of going on to the next report
    ASSERT_EQ("", run.answer_box(report(76, 13), WaylandRun::Reply::enter));
    EXPECT_EQ(0, run.exit_code(5s)) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
}

}  // namespace
}  // namespace e2e
