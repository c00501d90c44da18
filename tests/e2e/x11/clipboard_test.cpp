// SPDX-License-Identifier: GPL-2.0-or-later
// The X11 window's paste beyond what every kind does: a clipboard of a megabyte that its owner
// sends in pieces (INCR), and an owner that never answers.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST(X11Clipboard, AMegabyteOfOneLineSentInPiecesPastesItsFirst255Characters) {
    // Given the first question, and a megabyte of one line on the clipboard, which xclip sends
    // in pieces
    X11Run run;
    ASSERT_EQ("", run.answer({}, 0));
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string line;
    for (std::size_t n = 0; n < (1u << 20); ++n) line += letters[n % letters.size()];
    ASSERT_EQ("", run.set_clipboard(line));

    // When Shift+Insert pastes it
    run.key("Shift_L+Insert");

    // Then the answer holds its first 255 characters, and is full: Backspace erases the last,
    // and a key takes its place
    run.expected().type(line.substr(0, 255));
    ASSERT_EQ("", run.await());
    run.key("BackSpace");
    run.type("Z");
    ExpectedScreen edited;
    edited.question(0);
    edited.type(line.substr(0, 254) + "Z");
    run.expected() = edited;
    ASSERT_EQ("", run.await());
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(X11Clipboard, AnOwnerThatNeverAnswersPastesNothingAndTheKeysAfterThePasteGoOn) {
    // Given the first question, and the clipboard held by an xclip that is stopped before it
    // could answer anyone
    X11Run run;
    TempFolder scratch;
    XSelection clipboard(run.server().display(), scratch.path(), SelectionName::clipboard);
    ASSERT_EQ("", run.answer({}, 0));
    Child owner;
    ASSERT_EQ("", clipboard.put_served_by("never sent", owner));
    ASSERT_EQ(0, ::kill(owner.pid(), SIGSTOP));
    siginfo_t stopped{};
    ASSERT_EQ(0, ::waitid(P_PID, static_cast<id_t>(owner.pid()), &stopped, WSTOPPED | WNOWAIT));

    // When Shift+Insert asks it for the text, and "ab" is typed after
    run.key("Shift_L+Insert");
    ASSERT_EQ("", run.type_answer("ab"));

    // Then the keys echoed while the paste waited, and the answer is theirs alone: after
    // Enter the second question follows it
    run.enter();
    ASSERT_EQ("", run.await_question(1));

    // and the program goes on: with that owner gone, a paste from the next one types its text
    ::kill(owner.pid(), SIGKILL);
    owner.wait_exit();
    ASSERT_EQ("", run.set_clipboard("Lee"));
    run.key("Shift_L+Insert");
    run.expected().type("Lee");
    ASSERT_EQ("", run.await());
    run.enter();
    for (int index = 2; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer("z"));
        run.enter();
    }
    ASSERT_EQ("", run.await_closing(2, run.location_line("ab", true), true));
    run.type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    const std::string page = read_file(run.page_file("ab"));
    EXPECT_NE(std::string::npos, page.find("<H1 align='center'>ab</H1>")) << page;
    EXPECT_NE(std::string::npos, page.find("text='Lee'")) << page;
}

}  // namespace
}  // namespace e2e
