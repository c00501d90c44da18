// SPDX-License-Identifier: GPL-2.0-or-later
// A start folder removed before the program runs: the program runs as usual and its page
// fails as in any missing folder.
#include <gtest/gtest.h>

#include "tests/e2e/box_text.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

std::vector<std::string> report(int statement, const std::string& message) {
    return {"Line: " + std::to_string(statement) + " (in main module)", message, "Continue?"};
}

TEST(StartFolder, RemovedBeforeTheRunTheOpenFailsWith76AndTheLocationSaysSo) {
    // Given the program started in a folder that is removed before it runs
    RunOptions options;
    options.start_folder_removed = true;
    ProgramRun run(options);
    ASSERT_FALSE(std::filesystem::exists(run.drive_c()));

    // When the questions are answered
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(index == 0 ? "Ada" : "z"));
        run.enter();
    }

    // Then the open reports 76 and each write 52, the closing lines say the page could not be
    // written where it was due, and the end prompt's key ends with 0 and nothing on stderr
    ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #76", report(13, "Path not found"), true));
    for (int statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", answer_box(run.x(), "Unhandled Error #52",
                                 report(statement, "Bad file name or number"), true))
            << "statement " << statement;
    ASSERT_EQ("", run.await_closing(2, location_message(run.drive_c() / "Ada.html", false), true));
    run.x().type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_EQ("", run.errors());
}

}  // namespace
}  // namespace e2e
