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
#include "tests/e2e/driver/wine_run.h"

#include <X11/extensions/Xfixes.h>

namespace e2e {
namespace {

using namespace program_texts;

// The X side of the clipboard: xclip puts a text there and reads it back, and the changes of
// the CLIPBOARD's owner (xclip's taking it, Wine's taking it for a Windows program's copy) are
// events, heard through XFixes on a connection of its own.
class XClipboard {
public:
    XClipboard(const std::string& display, const std::filesystem::path& scratch)
        : display_name_(display), scratch_(scratch), display_(XOpenDisplay(display.c_str())) {
        int error_base = 0;
        if (!display_ || !XFixesQueryExtension(display_, &event_base_, &error_base))
            throw std::runtime_error("no XFixes to hear the clipboard's owner change");
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard_,
                                   XFixesSetSelectionOwnerNotifyMask);
        XSync(display_, False);
    }
    ~XClipboard() {
        if (display_) XCloseDisplay(display_);
    }
    XClipboard(const XClipboard&) = delete;
    XClipboard& operator=(const XClipboard&) = delete;

    // How often the owner changed so far, and a wait until it changed more often than
    // `seen`; false at the deadline.
    int changes() {
        read_events();
        return changes_;
    }
    bool await_change(int seen) {
        const auto deadline = deadline_after();
        for (;;) {
            if (changes() > seen) return true;
            if (!wait_readable({ConnectionNumber(display_)}, deadline)) return changes() > seen;
        }
    }

    // xclip takes the clipboard with `text`; empty once it owns it, or what went wrong.
    std::string put(const std::string& text) {
        const auto file = scratch_ / "clipboard-in";
        std::ofstream(file, std::ios::binary) << text;
        const int seen = changes();
        // xclip serves the text from a process of its own until another client takes the
        // clipboard, or the X server ends with the test.
        Child xclip({"xclip", "-selection", "clipboard", "-i", file.string()},
                    {"DISPLAY=" + display_name_}, scratch_);
        if (xclip.wait_exit() != 0) return "xclip could not take the clipboard";
        return await_change(seen) ? "" : "xclip never took the clipboard";
    }

    // What the clipboard holds, as xclip reads it (UTF-8); empty when it holds nothing.
    std::string read() {
        const auto file = scratch_ / "clipboard-out";
        std::filesystem::remove(file);
        Child xclip({"sh", "-c", "xclip -o -selection clipboard >'" + file.string() + "'"},
                    {"DISPLAY=" + display_name_}, scratch_);
        xclip.wait_exit();
        return read_file(file);
    }

    // Waits until the clipboard holds `text`, reading it again each time its owner changes:
    // a Windows program's copy reaches the X side once Wine has taken the clipboard for it.
    // Empty, or what it held last.
    std::string await_text(const std::string& text) {
        for (;;) {
            const int seen = changes();
            const std::string held = read();
            if (held == text) return {};
            if (!await_change(seen)) return "the clipboard holds \"" + held + "\"";
        }
    }

private:
    void read_events() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == event_base_ + XFixesSelectionNotify &&
                reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection == clipboard_)
                ++changes_;
        }
    }

    std::string display_name_;
    std::filesystem::path scratch_;
    Display* display_ = nullptr;
    int event_base_ = 0;
    Atom clipboard_ = None;
    int changes_ = 0;
};

class WineClipboard : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
        Child which({"sh", "-c", "command -v xclip"}, {}, "/");
        if (which.wait_exit() != 0) SKIP_OR_FAIL_IN_CI("no xclip to reach the X clipboard");
    }

    // The clipboard holds `text` on the X side (xclip's), and then on the Windows side too,
    // as the helper inside the prefix hears it; empty, or what went wrong.
    static std::string put(WineRun& run, XClipboard& clipboard, const std::string& text) {
        if (std::string failed = clipboard.put(text); !failed.empty()) return failed;
        const auto file = run.scratch_folder() / "awaited-clipboard";
        std::ofstream(file, std::ios::binary) << text;
        const std::optional<int> done =
            run.run_helper("clipboard_text", {"await", run.windows_path(file)});
        return done == 0 ? "" : "Wine never brought the clipboard over to Windows";
    }

    // The expected screen with `cells` in swapped colours, as a selection shows them.
    static console::TextScreen selected(const console::TextScreen& screen, int row, int first,
                                        int last) {
        console::TextScreen shown = screen;
        for (int column = first; column <= last; ++column) {
            console::Cell cell = shown.at(row, column);
            const std::uint8_t ink = cell.foreground & 15;
            cell.foreground = cell.background;
            cell.background = ink;
            shown.put(row, column, cell);
        }
        return shown;
    }
};

TEST_F(WineClipboard, APasteTypesItsFirstLineThroughTheLineRulesAndACopyGivesThePath) {
    // Given the first question, and a clipboard of two lines with a comma and a tab
    WineRun run;
    XClipboard clipboard(run.server().display(), run.scratch_folder());
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", put(run, clipboard, "Doe, Jane\tQ\nsecond line"));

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
    run.drag(2, path_column, 2, path_end);
    run.expected().screen() = selected(closing, 2, path_column, path_end);
    ASSERT_EQ("", run.await()) << "the selected cells in swapped colours";
    run.key("Control_L+Shift_L+c");

    // Then the X clipboard holds the path
    EXPECT_EQ("", clipboard.await_text(location));

    // And the paste keys and a right click at the end prompt neither end the program nor
    // type anything: the window is drawn again with the screen as it was
    run.click(10, 1);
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
    XClipboard clipboard(run.server().display(), run.scratch_folder());
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", put(run, clipboard, "Ann"));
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
    EXPECT_EQ("", clipboard.await_text("Lee"));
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
    run.drag(1, row_end, 1, 1);
    run.expected().screen() = selected(pasted, 1, 1, row_end);
    ASSERT_EQ("", run.await());
    ASSERT_TRUE(run.open_system_menu());
    run.key("y");

    // Then the clipboard holds the question and the answer
    EXPECT_EQ("", clipboard.await_text(question_prompt(0) + "Ann LeeLee"));

    // When a double click selects "Ann" and Ctrl+Insert copies it
    run.double_click(1, answer + 1);
    run.expected().screen() = selected(pasted, 1, answer, answer + 2);
    ASSERT_EQ("", run.await());
    run.key("Control_L+Insert");

    // Then the clipboard holds it, and a click ends the selection
    EXPECT_EQ("", clipboard.await_text("Ann"));
    run.click(1, answer + 1);
    run.expected().screen() = pasted;
    ASSERT_EQ("", run.await());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

}  // namespace
}  // namespace e2e
