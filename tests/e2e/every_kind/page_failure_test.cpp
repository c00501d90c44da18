// SPDX-License-Identifier: GPL-2.0-or-later
// A page that cannot be created, on every program kind: the error reports, their answers and
// what follows them.
#include <gtest/gtest.h>

#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

const std::array<std::string, 7> missing_folder = {"nofolder\\x", "z", "z", "z", "z", "z", "z"};

TEST_P(EveryKind, YesToEveryReportOfAMissingFolderShowsSevenBadFileNumbersAndTheTruth) {
    // Given a name whose folder does not exist
    auto run = start();
    ASSERT_EQ("", run->answer(missing_folder));

    // When every report is answered Yes
    // Then the open reports 76 in statement 13, and each write 52 in statements 14 to 20
    ASSERT_EQ("", run->answer_box(path_not_found(), BoxReply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run->answer_box(write_report(statement), BoxReply::enter))
            << "statement " << statement;
    // and the closing lines say that the page could not be written, no file is left behind,
    // and the end prompt's key ends with 0
    ASSERT_EQ("", run->await_closing(2, run->location_line("nofolder\\x", false), true));
    run->type(" ");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

TEST_P(EveryKind, NoToTheFirstReportOfAMissingFolderEndsAtOnceWithZero) {
    // Given the report of the failed open
    auto run = start();
    ASSERT_EQ("", run->answer(missing_folder));

    // When it is answered No
    ASSERT_EQ("", run->answer_box(path_not_found(), BoxReply::n_key));

    // Then the process ends with 0, and until it did no further report came and the closing
    // lines never showed; nothing was created
    bool reported = false, closing = false;
    run->expected().closing(1, "", false);
    run->await_until([&] {
        reported = reported || run->shows_report(write_report(14));
        closing = closing || run->differences().empty();
        return reported || !run->running();
    });
    EXPECT_FALSE(reported);
    EXPECT_FALSE(closing);
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

}  // namespace
}  // namespace e2e
