// SPDX-License-Identifier: GPL-2.0-or-later
// The hand-over of a key as the system sees it: the processors the program thread may run on
// after each key.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "support/test_host.h"

namespace {

using console::Console;
using console::Key;
using testing_support::TestRun;

// How many processors the calling thread may run on.
int processors_allowed() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::pthread_getaffinity_np(::pthread_self(), sizeof allowed, &allowed) != 0) return 0;
    return CPU_COUNT(&allowed);
}

// How many processors the program thread might run on as it took each key.
class Allowed {
public:
    void note(int processors) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            counts_.push_back(processors);
        }
        changed_.notify_all();
    }
    std::vector<int> after(std::size_t keys) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, TestRun::patience, [&] { return counts_.size() >= keys; });
        return counts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> counts_;
};

// The processors the program thread might run on as it took each of three keys, each pressed
// while it waited for it, with hand-overs late after `late`.
std::vector<int> allowed_at_three_keys(std::chrono::nanoseconds late) {
    Allowed allowed;
    TestRun run;
    run.hand_over_late_after(late);
    run.start([&allowed](Console& c) {
        for (;;) {
            c.take_key();
            allowed.note(processors_allowed());
        }
    });
    for (int key = 0; key < 3; ++key) {
        if (!run.clock().wait_until_parked()) return {};
        run.press(Key::byte('a'));
    }
    return allowed.after(3);
}

TEST(KeyProcessorOnPosix, AHandedOverKeyKeepsTheProgramThreadOnOneProcessor) {
    if (processors_allowed() < 2) GTEST_SKIP() << "one processor: nowhere else to run";
    // Given hand-overs that are never late
    // When three keys are pressed, each while the program waits for it
    const std::vector<int> allowed = allowed_at_three_keys(TestRun::patience);
    // Then the program thread took each on one processor alone
    EXPECT_EQ(allowed, (std::vector<int>{1, 1, 1}));
}

TEST(KeyProcessorOnPosix, ALateHandOverLetsTheProgramThreadRunAnywhereForTheNextKeys) {
    const int all = processors_allowed();
    if (all < 2) GTEST_SKIP() << "one processor: nowhere else to run";
    // Given every hand-over counting as late
    // When three keys are pressed, each while the program waits for it
    const std::vector<int> allowed = allowed_at_three_keys(std::chrono::nanoseconds(0));
    // Then the keys after the first found the program thread free to run anywhere
    ASSERT_EQ(allowed.size(), 3U);
    EXPECT_EQ(allowed[1], all);
    EXPECT_EQ(allowed[2], all);
}

}  // namespace
