// SPDX-License-Identifier: GPL-2.0-or-later
// The whole page on Windows' real drive C: the exact bytes, and a failed open reported once and
// then by each of the seven records.
#include <gtest/gtest.h>

#include "page_generator/page_helpers.h"
#include "support/file_bytes.h"

namespace {

using page_tests::fixture;
using page_tests::write_page_on;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::TestRun;

// The answers' name for a page in `folder`, which lies on drive C.
std::string name_in(const TempFolder& folder, const std::string& name) {
    return folder.path().string().substr(3) + "\\" + name;
}

TEST(WindowsPageFile, TypicalAnswersGiveTheExactPageInTheRootOfDriveC) {
    // Given typical answers, and no page of that name on drive C yet
    const std::filesystem::path page = "c:\\Ada Lovelace.html";
    std::filesystem::remove(page);
    TestRun run;
    const auto answers = page_tests::typical_answers();

    // When the page is written
    const auto result = write_page_on(run, answers);

    // Then it holds the seven records byte for byte, and the location is its Windows path
    EXPECT_TRUE(result.ended);
    EXPECT_TRUE(result.reports.empty());
    EXPECT_EQ(read_file(page), fixture("typical_page.html"));
    EXPECT_EQ(result.location, program_texts::location_line("c:\\Ada Lovelace.html", true));
    std::filesystem::remove(page);
}

TEST(WindowsPageFile, AMissingFolderIsReportedThenEveryRecordFindsNoFile) {
    // Given a name in a folder that does not exist
    TempFolder folder;
    TestRun run;
    auto answers = page_tests::typical_answers();
    answers.name = name_in(folder, "missing\\Ada");

    // When the page is written, every report answered Yes
    const auto result = write_page_on(run, answers);

    // Then the open fails with 76, each of the seven records with 52, and nothing was made
    std::vector<std::string> expected = {"13:76"};
    for (int statement = 14; statement <= 20; ++statement)
        expected.push_back(std::to_string(statement) + ":52");
    EXPECT_EQ(result.reports, expected);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_EQ(result.location,
              program_texts::location_line("c:\\" + answers.name + ".html", false));
}

}  // namespace
