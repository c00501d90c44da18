// SPDX-License-Identifier: GPL-2.0-or-later
// The program thread's wake of the window thread: one message in flight, and none lost when
// the system refuses to post it.
#include "console/hosts/win32/wake_latch.h"

#include <gtest/gtest.h>

namespace {

using console::win32::WakeLatch;

TEST(WakeLatch, OneMessageIsInFlightAtATime) {
    // Given a latch whose messages are posted
    WakeLatch wake;
    int posted = 0;
    const auto post = [&] { return ++posted, true; };

    // When the screen changes twice before the window thread takes it
    wake.request(post);
    wake.request(post);

    // Then one message went, nothing was missed, and the next change after it arrived posts
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(wake.take_missed());
    wake.arrived();
    wake.request(post);
    EXPECT_EQ(posted, 2);
}

TEST(WakeLatch, AWakeThatCouldNotBePostedIsTakenByTheNextMessageAndPostedAgain) {
    // Given a message queue that is full
    WakeLatch wake;
    int tries = 0;
    bool queue_full = true;
    const auto post = [&] { return ++tries, !queue_full; };

    // When the screen changes
    wake.request(post);

    // Then the window thread's next message finds the screen due, once
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(wake.take_missed());
    EXPECT_FALSE(wake.take_missed());

    // and the next change posts again instead of waiting for a message that never went
    queue_full = false;
    wake.request(post);
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(wake.take_missed());
}

}  // namespace
