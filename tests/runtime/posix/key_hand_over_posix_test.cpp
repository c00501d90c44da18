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

TEST(KeyHandOverOnPosix, ALateHandOverLetsTheProgramThreadRunAnywhereForTheNextKeys) {
    const int all = processors_allowed();
    if (all < 2) GTEST_SKIP() << "one processor: nowhere else to run";
    // Given a program thread that waits for keys, and every hand-over counting as late
    Allowed allowed;
    TestRun run;
    run.hand_over_late_after(std::chrono::nanoseconds(0));
    run.start([&allowed](Console& c) {
        for (;;) {
            c.take_key();
            allowed.note(processors_allowed());
        }
    });

    // When three keys are pressed, each while the program waits for it
    for (int key = 0; key < 3; ++key) {
        ASSERT_TRUE(run.clock().wait_until_parked()) << "the program never waited";
        run.press(Key::byte('a'));
    }

    // Then the first was handed over on this thread's processor alone, and the ones after it
    // found the program thread free to run anywhere
    EXPECT_EQ(allowed.after(3), (std::vector<int>{1, all, all}));
}

}  // namespace
