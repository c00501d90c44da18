// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program as its user meets the page: the answers typed, the error reports answered,
// and the closing lines that say where the page is.
#include <gtest/gtest.h>

#include "console/model/errors.h"
#include "page_generator/page_helpers.h"
#include "page_generator/run_questionnaire.h"
#include "support/file_bytes.h"
#include "tests/e2e/driver/program_texts.h"

namespace {

using console::BoxAnswer;
using page_tests::PageAnswers;
using page_tests::screen_text;
using page_tests::Text;
using testing_support::read_file;
using testing_support::TestRun;

using program_texts::closing_line;
const Text indent(20, ' ');

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Waits for the closing lines, shortening their waits with Shift, and returns the location
// message as rows 2 and 3 show it; then leaves the end prompt by closing the window.
std::string closing_location(TestRun& run) {
    if (!run.wait_for_row(1, closing_line)) return "no closing line";
    run.press_keyless();
    if (!run.wait_for_row(2, indent + "Page")) return "no location message";
    run.press_keyless();
    if (!run.wait_for_row(25, program_texts::end_prompt)) return "no end prompt";
    const std::string location = trimmed(screen_text(run.screen(), 2, 3));
    run.close();
    return location;
}

TEST(Questionnaire, TheTypedAnswersBecomeThePageAndTheLocationIsShown) {
    // Given the program running on an empty drive C
    TestRun run;
    run.start(page_generator::run_questionnaire);

    // When the typical answers are typed
    ASSERT_TRUE(page_tests::answer_questions(run, page_tests::typical_answers()));
    const std::string location = closing_location(run);

    // Then the page is there, and the second closing line says where
    EXPECT_TRUE(run.wait_for_end());
    EXPECT_TRUE(run.boxes().empty());
    EXPECT_EQ(read_file(run.drive_c() / "Ada Lovelace.html"),
              page_tests::fixture("typical_page.html"));
    EXPECT_EQ(location,
              program_texts::location_line((run.drive_c() / "Ada Lovelace.html").string(), true));
}

TEST(Questionnaire, YesToAFailedOpenGoesOnAndTheClosingLinesSayThePageFailed) {
    // Given the program running, and a name in a folder that does not exist
    TestRun run;
    run.answer_boxes_with(BoxAnswer::yes);
    run.start(page_generator::run_questionnaire);
    PageAnswers answers = page_tests::typical_answers();
    answers.name = "nowhere\\Ada";

    // When the answers are typed
    ASSERT_TRUE(page_tests::answer_questions(run, answers));
    const std::string location = closing_location(run);

    // Then the open and the seven records are reported, the closing lines follow, no file exists
    EXPECT_TRUE(run.wait_for_end());
    std::vector<std::string> expected = {"13:76"};
    for (int statement = 14; statement <= 20; ++statement)
        expected.push_back(std::to_string(statement) + ":52");
    EXPECT_EQ(page_tests::reports_of(run.boxes()), expected);
    EXPECT_EQ(location,
              program_texts::location_line(run.drive_c().string() + "/nowhere/Ada.html", false));
    EXPECT_TRUE(std::filesystem::is_empty(run.drive_c()));
}

TEST(Questionnaire, NoToAFailedOpenEndsTheProgramAtOnce) {
    // Given the program running, and a name in a folder that does not exist
    TestRun run;
    run.start(page_generator::run_questionnaire);
    PageAnswers answers = page_tests::typical_answers();
    answers.name = "nowhere\\Ada";

    // When the answers are typed and the report is answered No
    ASSERT_TRUE(page_tests::answer_questions(run, answers));
    const auto box = run.wait_for_box();
    ASSERT_TRUE(box.has_value());
    run.answer(BoxAnswer::no);

    // Then the program ends with no further report, no closing lines and no end prompt
    EXPECT_TRUE(run.wait_for_end());
    EXPECT_EQ(box->title, program_texts::path_not_found().title());
    EXPECT_EQ(box->text, program_texts::path_not_found().text());
    EXPECT_EQ(run.boxes().size(), 1u);
    EXPECT_NE(run.screen().row_text(1), closing_line + std::string(80 - closing_line.size(), ' '));
    EXPECT_EQ(trimmed(run.screen().row_text(25)), "");
}

TEST(ErrorReport, EachErrorNumberHasItsTitleAndText) {
    const std::vector<std::pair<unsigned, std::string>> rows = {
        {5, "Illegal function call"},   {52, "Bad file name or number"}, {53, "File not found"},
        {55, "File already open"},      {68, "Device unavailable"},      {70, "Permission denied"},
        {75, "Path/File access error"}, {76, "Path not found"},          {99, "Unprintable error"},
        {0, "Unprintable error"},
    };
    for (const auto& [number, message] : rows) {
        const program_texts::Report report{number, 14, message};
        EXPECT_EQ(console::report_title(number), report.title());
        EXPECT_EQ(console::report_text(14, number), report.text());
    }
}

}  // namespace
