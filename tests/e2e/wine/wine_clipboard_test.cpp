// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program's clipboard under Wine, which bridges the X CLIPBOARD and the Windows
// clipboard both ways: a text that an X program (xclip) put there is pasted with Shift+Insert,
// Ctrl+Shift+V, a right click or the system menu's Paste, through the line rules; cells
// selected with the mouse are copied with Ctrl+Shift+C, Ctrl+Insert, a right click or the
// system menu's Copy, and xclip reads them back.
// GoogleTest first: Xlib's macros (None, Bool) would rename its types.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "support/skip.h"
#include "tests/e2e/wine/wine_run.h"

#include <X11/extensions/Xfixes.h>

namespace e2e {
namespace {

using namespace program_texts;

class WineClipboard : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
        Child which({"sh", "-c", "command -v xclip"}, {}, "/");
        if (which.wait_exit() != 0) SKIP_OR_FAIL_IN_CI("no xclip to reach the X clipboard");
    }
};

TEST_F(WineClipboard, APasteTypesItsFirstLineThroughTheLineRulesAndACopyGivesThePath) {
    // Given the first question, and a clipboard of two lines with a comma and a tab
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.set_clipboard("Doe, Jane\tQ\nsecond line", SelectionName::clipboard));

    // When Shift+Insert pastes it
    run.key("Shift_L+Insert");

    // Then the answer shows its first line without the comma, the tab as spaces to the next
    // multiple of eight, and no Enter: a key typed next joins the same answer
    run.expected().type("Doe Jane\tQ");
    ASSERT_EQ("", run.await());
    const console::TextScreen pasted = run.expected().screen();
    ASSERT_EQ("", run.type_answer("x"));
    run.key("BackSpace");
    run.expected().screen() = pasted;
    ASSERT_EQ("", run.await());

    // And the page is named after it once the other answers are given
    const std::string name = "Doe Jane        Q";
    run.enter();
    for (int index = 1; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer("a"));
        run.enter();
    }
    const std::string location = run.page_location(name);
    ASSERT_EQ("", run.await_closing(2, run.location_line(name, true), true));
    EXPECT_TRUE(std::filesystem::exists(run.page_file(name)));

    // When a drag selects the location line's path, and Ctrl+Shift+C copies it
    const int path_column = 20 + 22 + 1;
    const console::TextScreen closing = run.expected().screen();
    // (The blank cells past it keep the ink of the colour they were cleared in, which the
    // swapped colours would show: the drag ends on the path's last cell.)
    const int path_end = path_column + static_cast<int>(location.size()) - 1;
    run.drag({2, path_column}, {2, path_end});
    run.expected().screen() = selected(closing, 2, path_column, path_end);
    ASSERT_EQ("", run.await()) << "the selected cells in swapped colours";
    run.key("Control_L+Shift_L+c");

    // Then the X clipboard holds the path
    EXPECT_EQ("", run.await_clipboard(location));

    // And the paste keys and a right click at the end prompt neither end the program nor
    // type anything: the window is drawn again with the screen as it was
    run.click({10, 1});
    run.expected().screen() = closing;
    ASSERT_EQ("", run.await()) << "a click ends the selection";
    run.key("Shift_L+Insert");
    run.key("Control_L+Shift_L+v");
    run.right_click(5, 5);
    ASSERT_EQ("", run.await_next_frame());
    EXPECT_TRUE(run.running());
    run.type(" ");
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineClipboard, TheRightButtonAndTheSystemMenuCopyAndPaste) {
    // Given the first question, and "Ann" on the clipboard
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.set_clipboard("Ann", SelectionName::clipboard));
    const int answer = static_cast<int>(question_prompt(0).size()) + 1;

    // When the right button is clicked with nothing selected, then " Lee" typed
    run.right_click(10, 10);

    // Then it pasted
    run.expected().type("Ann");
    ASSERT_EQ("", run.await()) << "a right click with nothing selected pastes";
    ASSERT_EQ("", run.type_answer(" Lee"));
    const console::TextScreen typed = run.expected().screen();

    // When a double click selects "Lee" and the right button copies it
    run.double_click(1, answer + 5);
    run.expected().screen() = selected(typed, 1, answer + 4, answer + 6);
    ASSERT_EQ("", run.await()) << "the word under a double click selected";
    run.right_click(1, answer + 5);

    // Then the clipboard holds the word and the selection has ended
    EXPECT_EQ("", run.await_clipboard("Lee"));
    run.expected().screen() = typed;
    ASSERT_EQ("", run.await()) << "a right click that copied ends the selection";

    // When the system menu's Paste is chosen
    ASSERT_TRUE(run.open_system_menu());
    run.key("p");

    // Then the copied word joins the answer
    run.expected().type("Lee");
    ASSERT_EQ("", run.await());
    const console::TextScreen pasted = run.expected().screen();

    // When a drag selects the first row from its last cell back to its first and the system
    // menu's Copy is chosen
    const int row_end = answer + 9;
    run.drag({1, row_end}, {1, 1});
    run.expected().screen() = selected(pasted, 1, 1, row_end);
    ASSERT_EQ("", run.await());
    ASSERT_TRUE(run.open_system_menu());
    run.key("y");

    // Then the clipboard holds the question and the answer
    EXPECT_EQ("", run.await_clipboard(question_prompt(0) + "Ann LeeLee"));

    // When a double click selects "Ann" and Ctrl+Insert copies it
    run.double_click(1, answer + 1);
    run.expected().screen() = selected(pasted, 1, answer, answer + 2);
    ASSERT_EQ("", run.await());
    run.key("Control_L+Insert");

    // Then the clipboard holds it, and a click ends the selection
    EXPECT_EQ("", run.await_clipboard("Ann"));
    run.click({1, answer + 1});
    run.expected().screen() = pasted;
    ASSERT_EQ("", run.await());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

}  // namespace
}  // namespace e2e
