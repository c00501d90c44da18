// SPDX-License-Identifier: GPL-2.0-or-later
// Keys that come faster than a person types: a burst while a line is read, and keys typed
// ahead while nothing reads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/test_host.h"

namespace {

using console::Console;
using console::Key;
using testing_support::TestClock;
using testing_support::TestRun;

// 255 bytes that the line keeps as they are: letters and digits, no comma, no quote.
std::string burst() {
    std::string bytes;
    for (int i = 0; i < 255; ++i) bytes += "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
    return bytes;
}

TEST(KeyBurst, WhileALineIsReadNoKeyIsLost) {
    // Given a line input waiting for keys
    TestRun run;
    std::string answer;
    run.start([&answer](Console& c) {
        console_input(c, answer);
        console_print(c, "done", true);
        console_sleep(c, 0);
    });
    ASSERT_TRUE(run.wait_for_screen([](const console::TextScreen& s) { return s.cursor_shown(); }));

    // When 255 keys come as fast as the window can hand them on, then Enter
    const std::string bytes = burst();
    int lost = 0;
    for (const char b : bytes)
        if (!run.press(Key::byte(static_cast<std::uint8_t>(b)))) ++lost;
    run.type("\r");

    // Then every key reached the answer, in order
    ASSERT_TRUE(run.wait_for_screen([](const console::TextScreen& s) {
        for (int row = 1; row <= 24; ++row)
            if (s.row_text(row).starts_with("done")) return true;
        return false;
    })) << to_string(run.screen());
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(answer, bytes);
}

TEST(KeyBurst, KeysTypedAheadWhileNothingReadsKeepOnlyFifteen) {
    // Given a program that is busy for two seconds (eight bells) before it reads a line
    TestClock clock(TestClock::Time::manual);
    TestRun run(clock);
    std::string answer;
    run.start([&answer](Console& c) {
        console_print(c, "busy\a\a\a\a\a\a\a\a", false);
        console_input(c, answer);
        console_print(c, "done", true);
        console_sleep(c, 0);
    });
    ASSERT_TRUE(clock.wait_until_parked());
    ASSERT_TRUE(run.wait_for_row(1, "busy"));

    // When 20 keys are typed meanwhile
    int kept = 0;
    for (const char b : std::string("abcdefghijklmnopqrst"))
        if (run.press(Key::byte(static_cast<std::uint8_t>(b)))) ++kept;
    for (int bell = 0; bell < 8; ++bell) clock.advance(std::chrono::milliseconds(250));
    run.type("\r");

    // Then the first 15 wait in the buffer and become the answer; the rest are lost at once
    ASSERT_TRUE(run.wait_for_row(2, "done")) << to_string(run.screen());
    EXPECT_EQ(kept, 15);
    EXPECT_EQ(answer, "abcdefghijklmno");
}

}  // namespace
