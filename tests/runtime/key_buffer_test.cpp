// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/runtime/key_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace console {
namespace {

// Distinct keys, one-byte and two-byte alike, so that order and loss show.
Key nth_key(unsigned n) {
    return n % 3 == 0
               ? Key::extended(static_cast<std::uint8_t>(1 + n % 200))
               : Key{static_cast<std::uint8_t>(1 + n % 251), static_cast<std::uint8_t>(n / 251)};
}

TEST(KeyBuffer, HoldsFifteenWaitingKeysAndLosesTheSixteenth) {
    // Given an empty buffer
    KeyBuffer buffer;

    // When 16 keys are pushed without any taken
    std::vector<bool> accepted;
    for (unsigned n = 0; n < 16; ++n) accepted.push_back(buffer.push(nth_key(n)));

    // Then the first 15 come out in order, and the 16th is gone
    for (unsigned n = 0; n < 15; ++n) EXPECT_TRUE(accepted[n]) << "key " << n;
    EXPECT_FALSE(accepted[15]);
    for (unsigned n = 0; n < 15; ++n) EXPECT_EQ(buffer.pop(), nth_key(n)) << "key " << n;
    EXPECT_EQ(buffer.pop(), std::nullopt);
    EXPECT_TRUE(buffer.empty());
}

TEST(KeyBuffer, KeepsOrderAsTheRingWrapsAroundManyTimes) {
    // Given an empty buffer
    KeyBuffer buffer;
    std::vector<Key> taken;
    unsigned pushed = 0;

    // When batches of 1 to 15 keys go in and all but one of each come out, then the rest
    for (unsigned round = 0; round < 200; ++round) {
        const unsigned batch = 1 + round % 14;
        for (unsigned n = 0; n < batch; ++n) ASSERT_TRUE(buffer.push(nth_key(pushed++)));
        for (unsigned n = 0; n + 1 < batch; ++n) taken.push_back(*buffer.pop());
        taken.push_back(*buffer.pop());
        ASSERT_TRUE(buffer.empty()) << "round " << round;
    }

    // Then every key came out once, in the order pushed
    ASSERT_EQ(taken.size(), pushed);
    for (unsigned n = 0; n < pushed; ++n) ASSERT_EQ(taken[n], nth_key(n)) << "key " << n;
}

TEST(KeyBuffer, KeepsFifteenAtEveryRingPosition) {
    for (unsigned start = 0; start < KeyBuffer::slots; ++start) {
        SCOPED_TRACE("ring position " + std::to_string(start));
        // Given a buffer whose positions have moved on by `start`
        KeyBuffer buffer;
        for (unsigned n = 0; n < start; ++n) {
            buffer.push(Key::byte('x'));
            buffer.pop();
        }

        // When it is filled
        unsigned accepted = 0;
        for (unsigned n = 0; n < 20; ++n) accepted += buffer.push(nth_key(n)) ? 1 : 0;

        // Then 15 fit, in order
        EXPECT_EQ(accepted, 15u);
        for (unsigned n = 0; n < 15; ++n) EXPECT_EQ(buffer.pop(), nth_key(n));
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(KeyBuffer, DiscardDropsEveryWaitingKeyAndFreesTheSlots) {
    // Given a full buffer
    KeyBuffer buffer;
    for (unsigned n = 0; n < 15; ++n) buffer.push(nth_key(n));

    // When
    buffer.discard();

    // Then nothing waits, and 15 new keys fit again
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.pop(), std::nullopt);
    for (unsigned n = 100; n < 115; ++n) EXPECT_TRUE(buffer.push(nth_key(n)));
    EXPECT_FALSE(buffer.push(nth_key(115)));
    EXPECT_EQ(buffer.pop(), nth_key(100));
}

TEST(KeyBuffer, HandsKeysFromOneThreadToAnotherInOrderWithoutLoss) {
    // Given a producer that retries while the buffer is full, and gives up when told
    KeyBuffer buffer;
    constexpr unsigned count = 100000;
    std::atomic<bool> producer_blocked{false};
    std::atomic<bool> producer_done{false};
    std::atomic<bool> give_up{false};
    std::thread producer([&] {
        for (unsigned n = 0; n < count; ++n)
            while (!buffer.push(nth_key(n))) {
                producer_blocked.store(true);
                if (give_up.load()) return;
                std::this_thread::yield();
            }
        producer_done.store(true);
    });

    // When the consumer takes every key; a buffer that stays empty to the consumer for a million
    // takes while the producer finds it full or has finished is broken: the test stops there
    std::vector<Key> taken;
    taken.reserve(count);
    unsigned stalled = 0;
    while (taken.size() < count && stalled < 1'000'000) {
        if (const auto key = buffer.pop()) {
            taken.push_back(*key);
            producer_blocked.store(false);
            stalled = 0;
            if (taken.back() != nth_key(static_cast<unsigned>(taken.size() - 1))) break;
        } else {
            if (producer_blocked.load() || producer_done.load()) ++stalled;
            std::this_thread::yield();
        }
    }
    give_up.store(true);
    producer.join();

    // Then every key arrived once, in order, and nothing more waits
    ASSERT_EQ(taken.size(), count);
    for (unsigned n = 0; n < count; ++n) ASSERT_EQ(taken[n], nth_key(n)) << "key " << n;
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace console
