// SPDX-License-Identifier: GPL-2.0-or-later
// The hand-over of a key: the program thread that waits for it takes it on the processor where
// the window thread pressed it, wherever that is.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "console/runtime/processors.h"
#include "support/test_host.h"

namespace {

using console::Console;
using console::Key;
using console::processors::Number;
using testing_support::TestRun;

// The processors each key was taken on, in the order of the keys.
class TakenOn {
public:
    void note(std::optional<Number> processor) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            processors_.push_back(processor);
        }
        changed_.notify_all();
    }
    // The processor of key `index` (from 0), once it is taken; none after the run's patience.
    std::optional<Number> of(std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, TestRun::patience, [&] { return processors_.size() > index; }))
            return std::nullopt;
        return processors_[index];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Number>> processors_;
};

TEST(KeyProcessor, TheProgramThreadTakesEachKeyOnTheProcessorItWasPressedOn) {
    // Given a program that waits for keys and notes the processor it takes each one on
    TakenOn taken;
    TestRun run;
    // However slowly a loaded machine's checked build wakes it, no hand-over counts as late.
    run.hand_over_late_after(TestRun::patience);
    run.start([&taken](Console& c) {
        for (;;) {
            c.take_key();
            taken.note(console::processors::current());
        }
    });

    // When a window thread kept on each processor in turn presses a key while the program
    // waits for it
    std::size_t pressed = 0;
    const auto processors = static_cast<Number>(std::thread::hardware_concurrency());
    for (Number processor = 0; processor < processors; ++processor) {
        SCOPED_TRACE(processor);
        std::promise<bool> go;
        std::optional<Number> pressed_on;
        std::thread window([&run, &pressed_on, placed = go.get_future()]() mutable {
            if (!placed.get()) return;
            pressed_on = console::processors::current();
            run.press(Key::byte('a'));
        });
        // A processor this process may not use is left out.
        const bool kept = console::processors::keep_on(window, processor);
        const bool waiting = kept && run.clock().wait_until_parked().has_value();
        go.set_value(waiting);
        window.join();
        if (!kept) continue;
        ASSERT_TRUE(waiting) << "the program never waited";
        ASSERT_EQ(pressed_on, processor);

        // Then the program thread took it there, on the window thread's processor
        EXPECT_EQ(taken.of(pressed), processor);
        ++pressed;
    }
    EXPECT_GT(pressed, 0U);
}

}  // namespace
