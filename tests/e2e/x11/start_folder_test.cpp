// SPDX-License-Identifier: GPL-2.0-or-later
// A start folder removed before the program runs: the program runs as usual and its page
// fails as in any missing folder.
#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST(StartFolder, RemovedBeforeTheRunTheOpenFailsWith76AndTheLocationSaysSo) {
    // Given the program started in a folder that is removed before it runs
    X11Run run({.start_folder_removed = true});
    ASSERT_FALSE(std::filesystem::exists(run.drive_c()));

    // When the questions are answered
    ASSERT_EQ("", run.answer({"Ada", "z", "z", "z", "z", "z", "z"}));

    // Then the open reports 76 and each write 52, the closing lines say the page could not be
    // written where it was due, and the end prompt's key ends with 0 and nothing on stderr
    ASSERT_EQ("", run.answer_box(path_not_found(), BoxReply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box(write_report(statement), BoxReply::enter))
            << "statement " << statement;
    ASSERT_EQ("", run.await_closing(2, run.location_line("Ada", false), true));
    run.type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_EQ("", run.errors());
}

}  // namespace
}  // namespace e2e
