// SPDX-License-Identifier: GPL-2.0-or-later
// The keys' way through a screen reader's registry: held in order while it answers, a
// consumed key kept from the program, a silent registry not waited for twice.
#include "console/hosts/linux/key_hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using console::linux_hosts::DeviceEvent;
using console::linux_hosts::KeyHandOver;
using console::linux_hosts::RegistryReply;

// The registry's side and the program's side of a run: what was asked, what acted.
struct Typing {
    std::vector<std::uint64_t> asked;
    std::string acted;
    KeyHandOver keys{[this](std::uint64_t id, const DeviceEvent&) { asked.push_back(id); }};

    void press(char key, bool registered = true) {
        DeviceEvent event;
        event.text = std::string(1, key);
        keys.arrive(registered, event, [this, key](bool reached) {
            acted += reached ? std::string(1, key) : "-" + std::string(1, key);
        });
    }
};

TEST(KeyHandOver, WithoutAReaderKeysGoOnAtOnceAndNothingIsAsked) {
    Typing run;
    run.press('a', false);
    run.press('b', false);
    EXPECT_EQ(run.acted, "ab");
    EXPECT_TRUE(run.asked.empty());
}

TEST(KeyHandOver, KeysWaitInOrderForTheRegistryAndAConsumedOneDoesNothing) {
    // Given three keys typed while the registry has not answered the first
    Typing run;
    run.press('a');
    run.press('b');
    run.press('c');
    EXPECT_EQ(run.acted, "");
    ASSERT_EQ(run.asked, (std::vector<std::uint64_t>{1})) << "one question at a time";

    // When it lets the first through, a reader consumes the second, and the third goes through
    run.keys.answered(1, RegistryReply::passed);
    EXPECT_EQ(run.acted, "a");
    ASSERT_EQ(run.asked.size(), 2u);
    run.keys.answered(run.asked[1], RegistryReply::consumed);
    ASSERT_EQ(run.asked.size(), 3u);
    run.keys.answered(run.asked[2], RegistryReply::passed);

    // Then the program got the first and the third, in order, and the second was the reader's
    EXPECT_EQ(run.acted, "a-bc");
    EXPECT_EQ(run.keys.held(), 0u);
}

TEST(KeyHandOver, ASilentRegistryLetsEveryHeldKeyThroughAndIsNotWaitedForUntilItAnswers) {
    // Given two keys held behind one the registry is silent about
    Typing run;
    run.press('a');
    run.press('b');
    run.press('c');

    // When its time runs out, all three go on, in order, and the held ones are told to it
    run.keys.answered(1, RegistryReply::silent);
    EXPECT_EQ(run.acted, "abc");
    EXPECT_EQ(run.asked, (std::vector<std::uint64_t>{1, 2, 3}));

    // and the next key goes on at once, told to it too
    run.press('d');
    EXPECT_EQ(run.acted, "abcd");
    EXPECT_EQ(run.asked.size(), 4u);

    // A late "consumed" for a key let through changes nothing, but it is an answer: the next
    // key waits for the registry again
    run.keys.answered(2, RegistryReply::consumed);
    EXPECT_EQ(run.acted, "abcd");
    run.press('e');
    EXPECT_EQ(run.acted, "abcd");
    run.keys.answered(run.asked.back(), RegistryReply::passed);
    EXPECT_EQ(run.acted, "abcde");
}

TEST(KeyHandOver, KeysHeldWhenTheReaderGoesAwayGoOnFirst) {
    Typing run;
    run.press('a');
    run.press('b');
    // The registry is gone: the next key comes without a reader, after the held ones
    run.press('c', false);
    EXPECT_EQ(run.acted, "abc");
    // and an answer that still comes for a key let through changes nothing
    run.keys.answered(1, RegistryReply::consumed);
    EXPECT_EQ(run.acted, "abc");
}

TEST(KeyHandOver, ARegistryThatAnswersAtOnceKeepsTheOrder) {
    // A registry whose answer comes while it is asked (a call that could not be sent is
    // answered so, at once)
    std::string acted;
    KeyHandOver* keys = nullptr;
    KeyHandOver hand_over([&](std::uint64_t id, const DeviceEvent& event) {
        keys->answered(id, event.text == "x" ? RegistryReply::consumed : RegistryReply::passed);
    });
    keys = &hand_over;
    for (const char key : std::string("axb")) {
        DeviceEvent event;
        event.text = std::string(1, key);
        hand_over.arrive(true, event, [&acted, key](bool reached) {
            if (reached) acted += key;
        });
    }
    EXPECT_EQ(acted, "ab");
    EXPECT_EQ(hand_over.held(), 0u);
}

}  // namespace
