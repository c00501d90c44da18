// SPDX-License-Identifier: GPL-2.0-or-later
// The clipboard on every program kind, as another program meets it: a paste types the
// clipboard's first line into the answer through the line rules, a drag selects cells that a
// copy puts on the clipboard, a click ends the selection, and a paste where no answer is read
// does nothing. Where the window system has a primary selection, the middle button pastes it
// and a drag makes it.
#include <gtest/gtest.h>

#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST_P(EveryKind, APasteTypesTheClipboardsFirstLineThroughTheLineRulesWithoutItsEnter) {
    // Given the first question, and on the clipboard two lines, the first with a comma outside
    // quotes and a tab
    auto run = start();
    ASSERT_EQ("", run->answer({}, 0));
    ASSERT_EQ("", run->set_clipboard("Doe, Jane\tQ\nsecond line"));

    // When Shift+Insert pastes it
    run->key("Shift_L+Insert");

    // Then the answer shows the first line without the comma, the tab as the spaces up to the
    // answer's next multiple of eight ("Doe Jane" is eight bytes: eight spaces)
    run->expected().type("Doe Jane\tQ");
    ASSERT_EQ("", run->await());

    // and no Enter came with it: the second question is not asked, and a key typed next joins
    // the same answer
    const console::TextScreen pasted = run->expected().screen();
    ASSERT_EQ("", run->type_answer("x"));
    run->key("BackSpace");
    run->expected().screen() = pasted;
    ASSERT_EQ("", run->await());

    // and, the other answers given after Enter, the page is named after it and its heading
    // is it
    const std::string name = "Doe Jane        Q";
    run->enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run->await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run->type_answer("a"));
        run->enter();
    }
    ASSERT_EQ("", run->await_closing(2, run->location_line(name, true), true));
    run->type(" ");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{name + ".html"}, run->new_files());
    EXPECT_NE(std::string::npos,
              read_file(run->page_file(name)).find("<H1 align='center'>" + name + "</H1>"));
}

TEST_P(EveryKind, ADragOverTheLocationLineCopiesItsTextAndAPasteAtTheEndPromptDoesNothing) {
    // Given the end prompt after the page "Ann", its location line on the second row, and
    // another program's text on the clipboard
    auto run = start();
    ASSERT_EQ("", run->answer({"Ann", "a", "a", "a", "a", "a", "a"}));
    const std::string line = run->location_line("Ann", true);
    ASSERT_LE(line.size(), 80u) << "the location line is to fit its row";
    ASSERT_EQ("", run->await_closing(2, line, true));
    ASSERT_EQ("", run->set_clipboard("before the copy"));
    const console::TextScreen closing = run->expected().screen();

    // When a drag selects the line from its first letter to its last, and Ctrl+Shift+C
    // copies it (the blank cells past it keep the ink they were cleared in, which the swapped
    // colours would show: the drag ends on the last letter)
    const int first = static_cast<int>(line.find_first_not_of(' ')) + 1;
    const int last = static_cast<int>(line.size());
    run->drag({2, first}, {2, last});
    run->expected().screen() = selected(closing, 2, first, last);
    ASSERT_EQ("", run->await()) << "the selected cells in swapped colours";
    run->key("Control_L+Shift_L+c");

    // Then the clipboard holds the line's text without its leading blanks
    EXPECT_EQ("", run->await_clipboard(line.substr(static_cast<std::size_t>(first - 1))));

    // and a click ends the selection
    run->click({10, 1});
    run->expected().screen() = closing;
    ASSERT_EQ("", run->await()) << "a click ends the selection";

    // When both paste keys are pressed at the end prompt
    run->key("Shift_L+Insert");
    run->key("Control_L+Shift_L+v");

    // Then they typed nothing and did not end the program: it still runs once its window has
    // drawn itself again, with the screen as it was; then a key ends it with 0
    ASSERT_EQ("", run->await_next_frame());
    EXPECT_TRUE(run->running());
    run->type(" ");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

TEST_P(EveryKindWithPrimary, TheMiddleButtonPastesThePrimarySelectionAndADragMakesIt) {
    // Given the first question, "Ann" on the primary selection and "Bob" on the clipboard,
    // both another program's
    auto run = start();
    ASSERT_EQ("", run->answer({}, 0));
    ASSERT_EQ("", run->set_clipboard("Ann", SelectionName::primary));
    ASSERT_EQ("", run->set_clipboard("Bob"));

    // When the middle button is clicked on the window
    run->click({10, 40}, 2);

    // Then the primary selection's text joins the answer
    run->expected().type("Ann");
    ASSERT_EQ("", run->await());
    ASSERT_EQ("", run->type_answer(" Lee"));
    const console::TextScreen typed = run->expected().screen();

    // When a drag selects the answer
    const int answer = static_cast<int>(question_prompt(0).size()) + 1;
    run->drag({1, answer}, {1, answer + 6});
    run->expected().screen() = selected(typed, 1, answer, answer + 6);
    ASSERT_EQ("", run->await()) << "the selected cells in swapped colours";

    // Then the primary selection holds it, and the clipboard still holds "Bob"
    EXPECT_EQ("", run->await_clipboard("Ann Lee", SelectionName::primary));
    EXPECT_EQ("", run->await_clipboard("Bob"));

    // and Ctrl+Insert copies it to the clipboard too
    run->key("Control_L+Insert");
    EXPECT_EQ("", run->await_clipboard("Ann Lee"));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

}  // namespace
}  // namespace e2e
