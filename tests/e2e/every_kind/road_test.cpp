// SPDX-License-Identifier: GPL-2.0-or-later
// The road of one run on every program kind: title, questions, page, closing lines, end.
#include <gtest/gtest.h>

#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

// The page for the typical answers, its answers escaped where they stand in the markup.
const std::string typical_page =
    "<HTML><HEAD><TITLE>Ann O&#39;Lee's Page</TITLE></HEAD>\r\n"
    "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>Ann O&#39;Lee</H1>\r\n"
    "<br>\r\n"
    "Age:42<br>\r\n"
    "Fav. Food:Fish &amp; chips<br>\r\n"
    "<a href='mailto:ann@example.org'>My Email</a>\r\n"
    "</BODY></HTML>\r\n";

TEST_P(EveryKind, TypicalAnswersGiveTheirExactPageTheClosingLinesAndExitZero) {
    // Given the program on its black start screen
    auto run = start();

    // When the title shows, the seven questions are answered (the food typed as
    // "Fish, & chips": the comma never shows and never reaches the answer), and the closing
    // lines pass by themselves
    ASSERT_EQ("", run->await_title());
    ASSERT_EQ("",
              run->answer({"Ann O'Lee", "navy", "ivory", "Courier", "ann@example.org", "42"}, 6));
    ASSERT_EQ("", run->type_answer("Fish"));
    run->type(",");
    ASSERT_EQ("", run->type_answer(" & chips"));
    run->enter();
    ASSERT_EQ("", run->await_closing(1, "", false));
    const std::string location = run->location_line("Ann O'Lee", true);
    ASSERT_EQ("", run->await_closing(2, location, false));
    ASSERT_EQ("", run->await_closing(2, location, true));
    EXPECT_TRUE(run->running()) << "the end prompt must wait for its key";
    run->type("x");

    // Then the title stood its second, the page holds the seven records and is the only file
    // made, and the process ended with 0 and nothing on stderr
    ASSERT_TRUE(run->first_question_seen());
    EXPECT_GE(*run->first_question_seen() - run->started(), 900ms);
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(typical_page, read_file(run->page_file("Ann O'Lee")));
    EXPECT_EQ(std::vector<std::string>{"Ann O'Lee.html"}, run->new_files());
    EXPECT_EQ("", run->errors());
}

TEST_P(EveryKind, ACommaIsRefusedUnlessTheAnswerStartsWithADoubleQuote) {
    // Given the first question
    auto run = start();
    ASSERT_EQ("", run->answer({}, 0));

    // When "a,b" is typed, and after Enter "\"x,y" for the second
    run->type("a,b");
    run->expected().type("ab");
    ASSERT_EQ("", run->await());
    run->enter();
    ASSERT_EQ("", run->await_question(1));
    ASSERT_EQ("", run->type_answer("\"x,y"));

    // Then the first comma never showed and the quoted one did; Ctrl+Break ends with 0
    run->ctrl_break();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

TEST_P(EveryKind, ALetterBeyondAsciiShowsAsItselfAndArrivesAsItsCodePageByteInThePage) {
    // Given a French keyboard where the desktop has one, and the questions answered up to the
    // food, "Cr" typed there
    auto run = start({.layout = "fr"});
    ASSERT_EQ("", run->answer({"Rene", "navy", "ivory", "Courier", "r@x.org", "7"}, 6));
    ASSERT_EQ("", run->type_answer("Cr"));

    // When an e with an acute accent is typed, with its key there (from inside the prefix under
    // Wine), then "pe", then a euro sign
    run->type_letter(U'\u00e9');
    run->expected().type("\xE9");
    ASSERT_EQ("", run->await());
    ASSERT_EQ("", run->type_answer("pe"));
    run->type_letter(U'\u20ac');
    run->expected().type("\x80");
    ASSERT_EQ("", run->await());

    // Then the screen shows each as the letter itself, in the fonts' own glyphs (the e from the
    // VGA font, the euro from the second font), in light green after "Food? Cr" on row 7
    constexpr std::uint32_t light_green = 0x55FF55;
    const int at = static_cast<int>(program_texts::questions[6].size()) + 5;
    EXPECT_EQ("", run->cell_shows(7, at, program_glyph(U'\u00e9'), light_green));
    EXPECT_EQ("", run->cell_shows(7, at + 3, program_glyph(U'\u20ac'), light_green));

    // and the page holds bytes 233 and 128
    run->enter();
    ASSERT_EQ("", run->await_closing(2, run->location_line("Rene", true), true));
    run->type(" ");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(
        "<HTML><HEAD><TITLE>Rene's Page</TITLE></HEAD>\r\n"
        "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>Rene</H1>\r\n"
        "<br>\r\nAge:7<br>\r\nFav. Food:Cr\xE9pe\x80<br>\r\n<a href='mailto:r@x.org'>My "
        "Email</a>\r\n"
        "</BODY></HTML>\r\n",
        read_file(run->page_file("Rene")));
}

TEST_P(EveryKind, AltEnterShowsThePictureDoubledInFullScreenAndBack) {
    // Given the first question with "An" typed (under a window manager, where one is needed
    // for full screen)
    auto run = start({.window_manager = true});
    ASSERT_EQ("", run->answer({}, 0));
    ASSERT_EQ("", run->type_answer("An"));

    // When Alt+Enter is pressed
    run->key("Alt_L+Return");

    // Then the 1280x1024 screen shows the picture doubled, centred, black around it
    ASSERT_EQ("", run->await_full_screen());

    // and a second Alt+Enter brings back the window at its own size, still on the first
    // question, which Enter neither time reached: the next letter follows "An"
    run->key("Alt_L+Return");
    EXPECT_EQ("", run->await());
    ASSERT_EQ("", run->type_answer("n"));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

}  // namespace
}  // namespace e2e
