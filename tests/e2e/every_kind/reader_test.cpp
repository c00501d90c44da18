// SPDX-License-Identifier: GPL-2.0-or-later
// A screen reader on every kind of the Linux program (X11, weston, sway), as it meets the
// program: the run's session bus with the desktop's accessibility bus, and a probe that reads
// the program through libatspi as readers do. The program speaks AT-SPI itself whichever window
// system it is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/driver/reader_session.h"
#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

// The tree's line for the object of this role, or empty.
std::string node(const std::vector<std::string>& tree, const std::string& role) {
    for (const std::string& line : tree)
        if (line.find(" " + role + " \"") != std::string::npos) return line;
    return {};
}

std::string all(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_P(EveryLinuxKind, TheReaderFindsTheFrameAndTheTerminalAndHearsEachTypedOrErasedLetter) {
    // Given a reader's session with the desktop's accessibility on, and the program
    auto run = start({.reader = Reader::accessibility_on});
    ReaderSession& reader = run->reader();
    ASSERT_EQ("app", reader.ask("await-app"));

    // When the first question shows
    ASSERT_EQ("", run->await_question(0));
    ASSERT_NE("", reader.await_event("object:text-caret-moved 52 ", run->process().exit_fd()));

    // Then the application holds the frame "Untitled" and a focused terminal whose text is
    // the question, the caret after it
    const std::vector<std::string> tree = reader.tree();
    EXPECT_NE("", node(tree, "application")) << all(tree);
    EXPECT_NE(std::string::npos, node(tree, "frame").find("\"Untitled\"")) << all(tree);
    const std::string terminal = node(tree, "terminal");
    EXPECT_NE(std::string::npos, terminal.find("focused")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("text=\"" + question_prompt(0) + "\\n")) << terminal;
    EXPECT_NE(std::string::npos, terminal.find("caret=52")) << terminal;

    // and each letter typed is one insert of that letter at the caret, a Backspace a delete
    // (each awaited as echoed: letters the window takes in one look are one insert)
    ASSERT_EQ("", run->type_answer("a"));
    EXPECT_NE("", reader.await_event("object:text-changed:insert 52 1 \"a\" terminal"));
    EXPECT_NE("", reader.await_event("object:text-caret-moved 53 "));
    ASSERT_EQ("", run->type_answer("b"));
    EXPECT_NE("", reader.await_event("object:text-changed:insert 53 1 \"b\" terminal"));
    EXPECT_NE("", reader.await_event("object:text-caret-moved 54 "));
    run->key("BackSpace");
    EXPECT_NE("", reader.await_event("object:text-changed:delete 53 1 \"b\" terminal"));
    EXPECT_NE("", reader.await_event("object:text-caret-moved 53 "));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

TEST_P(EveryLinuxKind, TheReaderReadsTheErrorBoxAndItsNoButtonEndsTheProgram) {
    // Given a reader, and the program at the report of a page that cannot be created
    auto run = start({.reader = Reader::accessibility_on});
    ReaderSession& reader = run->reader();
    ASSERT_EQ("app", reader.ask("await-app"));
    ASSERT_EQ("", run->answer({"nofolder\\x", "z", "z", "z", "z", "z", "z"}));
    ASSERT_EQ("", run->await_report(path_not_found()));

    // When the reader looks, once the program has told it of the dialog
    std::vector<std::string> tree = reader.tree();
    while (node(tree, "dialog").empty()) {
        ASSERT_NE("", reader.await_event("object:children-changed:add", run->process().exit_fd()))
            << all(tree);
        tree = reader.tree();
    }

    // Then it finds a dialog named like the box, its whole text in one label, and its buttons
    EXPECT_NE(std::string::npos, node(tree, "dialog").find('"' + path_not_found().title() + '"'))
        << all(tree);
    std::string text = path_not_found().text();
    std::string escaped;
    for (const char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    EXPECT_NE(std::string::npos, node(tree, "label").find("\"" + escaped + "\"")) << all(tree);
    EXPECT_EQ(2, std::count_if(tree.begin(), tree.end(),
                               [](const std::string& line) {
                                   return line.find(" push button \"") != std::string::npos;
                               }))
        << all(tree);

    // and its No button's action answers the box: the program ends with 0, no page written
    EXPECT_EQ("pressed", reader.ask("press No"));
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

TEST_P(EveryLinuxKind, TheReadersViewOfTheProgramFollowsTheDesktopsSetting) {
    // Given a reader's session with accessibility off
    auto run = start({.reader = Reader::accessibility_off});
    ReaderSession& reader = run->reader();
    ASSERT_EQ("", run->await_question(0));

    // Then the program is not on the bus; when it is turned on it comes, and when turned off
    // it goes, while the program runs on
    EXPECT_EQ(std::vector<std::string>{}, reader.tree());
    ASSERT_EQ("enabled", reader.ask("enable"));
    EXPECT_EQ("app", reader.ask("await-app"));
    // and, having the keyboard when it came, it said so as a window just activated does
    EXPECT_NE("", reader.await_event("window:activate", run->process().exit_fd()));
    ASSERT_EQ("disabled", reader.ask("disable"));
    EXPECT_EQ("gone", reader.ask("await-gone"));
    ASSERT_EQ("", run->type_answer("x"));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

}  // namespace
}  // namespace e2e
