// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

#include "console/runtime/clock.h"

namespace testing_support {

// The runtime's clock in the tests. It keeps the system's time, or stands still until the test
// moves it; either way the test can wait for the moment a thread is parked in one of the
// runtime's waits, the positive event that shows the program had its chance to go on.
class TestClock final : public console::Clock {
public:
    enum class Time { real, manual };
    static constexpr auto patience = std::chrono::seconds(10);

    // A thread parked in a wait: when that wait began and the deadline it waits for, if any.
    struct Parked {
        time_point since;
        std::optional<time_point> deadline;
    };

    explicit TestClock(Time time = Time::real) : time_(time) {}

    // The runtime's side.
    time_point now() const override;
    bool wait(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
              std::optional<time_point> deadline, const std::function<bool()>& woken) override;
    void changed() override;

    // The test's side.
    // Manual time: moves it on, and returns once the program has looked at the new time and
    // waits again (or has ended, or is held by the test host).
    void advance(std::chrono::nanoseconds by);
    // Waits until a thread is parked in a wait that has seen everything the test did before
    // the call: its key presses, its close requests, the time it set. Nothing when the program
    // ended or the test host holds it (a box waiting for the test's answer), or after patience.
    std::optional<Parked> wait_until_parked();
    // How many times a thread has parked so far, and a wait for a park after that many.
    std::uint64_t parks() const;
    bool wait_for_park_after(std::uint64_t parks);

    // The test host's side: the program is held outside the clock's waits (a box that waits
    // for the test), or has ended for good. Either ends the waits above.
    void held_by_host(bool held);
    void program_ended();

private:
    struct Waiter {
        std::condition_variable* wake;
        std::mutex* mutex;
        time_point since;
        std::optional<time_point> deadline;
        bool parked = false;
        std::uint64_t seen_changes = 0;
        std::uint64_t seen_time = 0;
    };

    time_point time_now() const;  // With mutex_ held.

    const Time time_;
    mutable std::mutex mutex_;
    std::condition_variable parked_;
    time_point manual_now_ = time_point{} + std::chrono::hours(1);
    std::uint64_t time_steps_ = 0;
    std::uint64_t changes_ = 0;
    std::uint64_t parks_ = 0;
    bool held_ = false;
    bool ended_ = false;
    std::list<Waiter*> waiters_;
};

}  // namespace testing_support
