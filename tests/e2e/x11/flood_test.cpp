// SPDX-License-Identifier: GPL-2.0-or-later
// Keys as fast as the X server takes them: the line input keeps up with the key buffer while
// a question waits, and a flood while the title shows loses only what the buffer had no room
// for.
#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

// Keys that type one byte each and are kept by the line input as they are.
const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string keys(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += alphabet[i % alphabet.size()];
    return out;
}

bool is_subsequence(const std::string& part, const std::string& whole) {
    std::size_t at = 0;
    for (const char c : whole)
        if (at < part.size() && part[at] == c) ++at;
    return at == part.size();
}

// Presses Enter until the run ends: it answers what questions still wait, shortens the
// closing lines' waits and answers the end prompt. Each Enter waits for the window to change
// or the program to end.
void finish(X11Run& run) {
    ASSERT_TRUE(run.x().await(
        [&] {
            if (!run.running()) return true;
            run.key("Return");
            return false;
        },
        deadline_after(), {run.process().exit_fd()}))
        << "the run did not end";
}

// The window reads a burst of key events in one go, far faster than the line input takes keys:
// while a line is read, none of them may be lost to the full buffer.
TEST(Flood, TwoHundredFiftyFiveKeysAtOnceAllReachTheAnswerInOrder) {
    // Given the last question, the others answered
    X11Run run;
    ASSERT_EQ("", run.answer({"flood", "x", "x", "x", "x", "x"}, 6));

    // When 255 keys arrive with no pause between them, and then Enter
    const std::string food = keys(255);
    run.x().flood(food);
    run.expected().type(food);
    const std::string shown = run.await();
    run.enter();
    ASSERT_NO_FATAL_FAILURE(finish(run));

    // Then every key showed in order, the page holds them all, and the run ended normally
    EXPECT_EQ("", shown);
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    const std::string page = read_file(run.drive_c() / "flood.html");
    EXPECT_NE(std::string::npos, page.find("\r\nFav. Food:" + food + "<br>\r\n")) << page;
    EXPECT_EQ("", run.errors());
}

TEST(Flood, AThousandKeysDuringTheTitleLoseOnlyWhatTheBufferCouldNotHold) {
    // Given the title on the screen
    X11Run run;
    ASSERT_EQ("", run.await_title());

    // When a thousand keys arrive at once: groups of 19 letters, each ended by Enter
    std::string flood;
    for (std::size_t group = 0; group < 50; ++group)
        flood += keys(19 * (group + 1)).substr(19 * group) + "\r";
    ASSERT_EQ(1000u, flood.size());
    run.x().flood(flood);
    ASSERT_NO_FATAL_FAILURE(finish(run));

    // Then the run ended normally with one page, whose name holds the first keys, in order,
    // and only keys that were typed
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
    const std::vector<std::string> files = entries(run.drive_c());
    ASSERT_EQ(1u, files.size());
    ASSERT_TRUE(files[0].ends_with(".html")) << files[0];
    const std::string name = files[0].substr(0, files[0].size() - 5);
    EXPECT_TRUE(name.starts_with(flood.substr(0, 15))) << name;
    EXPECT_TRUE(is_subsequence(name, flood)) << name;
    EXPECT_TRUE(read_file(run.drive_c() / files[0])
                    .starts_with("<HTML><HEAD><TITLE>" + name + "'s Page</TITLE></HEAD>\r\n"));
}

}  // namespace
}  // namespace e2e
