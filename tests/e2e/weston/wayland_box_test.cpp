// SPDX-License-Identifier: GPL-2.0-or-later
// The error report under a Wayland compositor, beyond what every kind does: the program's own
// box in a window of its own, answered No by a click or its frame's close button, and a stop
// while it waits.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/e2e/weston/weston_run.h"

namespace e2e {
namespace {

using namespace program_texts;

const std::array<std::string, 7> missing_folder = {"nofolder\\x", "z", "z", "z", "z", "z", "z"};

struct NoCase {
    const char* name;
    BoxReply reply;
};

void PrintTo(const NoCase& c, std::ostream* out) {
    *out << c.name;
}

class WaylandBoxNo : public testing::TestWithParam<NoCase> {};

TEST_P(WaylandBoxNo, ToTheFirstReportEndsWithZero) {
    // Given the report of the failed open
    WestonRun run;
    ASSERT_EQ("", run.answer(missing_folder));

    // When it is answered No by a click, or its window is closed
    ASSERT_EQ("", run.answer_box(box_of(path_not_found()), GetParam().reply));

    // Then the process ends with 0 and creates nothing
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Answers, WaylandBoxNo,
                         testing::Values(NoCase{"ClickOnNo", BoxReply::click_no},
                                         NoCase{"ItsWindowClosed", BoxReply::close_button}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaylandBox, ASigtermWhileAReportIsOpenEndsOnlyAfterItsAnswer) {
    // Given the report of the failed open on the screen, the program's protocol traced
    WestonRun run({.environment = {"WAYLAND_DEBUG=client"}});
    ASSERT_EQ("", run.answer(missing_folder));
    const std::optional<Point> box = run.await_box(box_of(path_not_found()));
    ASSERT_TRUE(box.has_value());
    // in a window of its own titled like the box, with no parent: no window owns it
    EXPECT_NE(std::string::npos, run.errors().find(".set_title(\"Unhandled Error #76\")"));
    EXPECT_EQ(std::string::npos, run.errors().find(".set_parent(xdg_toplevel@"));

    // When the program is asked to end (SIGTERM, as a session's end asks) while the report
    // waits
    ::kill(run.process().pid(), SIGTERM);

    // Then the process waits for the answer: once its windows have handled what came after the
    // signal (the box's frame drawn again for the pointer over its close button: the box is
    // above the main window, which it may cover), it still runs
    ASSERT_EQ("", run.await_frame_drawn(*box, box_dialog(box_of(path_not_found())).width()));
    EXPECT_TRUE(run.running());
    // and after Yes it ends with 0 instead of going on to the next report
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::enter));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

}  // namespace
}  // namespace e2e
