// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace console {

// The runtime's time, one seam: the steady clock and the waits that may end at a deadline. The
// program runs on the system's; the runtime's tests drive a clock of their own, so that a
// three-second wait takes no time and "the program is waiting" is an event they can wait for.
class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual time_point now() const = 0;
    // Waits on `wake`, with `lock` held on entry and on return as for a condition variable,
    // until `woken()` holds or, when there is a deadline, the clock reaches it. True when woken.
    virtual bool wait(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                      std::optional<time_point> deadline, const std::function<bool()>& woken) = 0;
    // What a waiter's `woken()` reads has changed. Called with that waiter's mutex held, before
    // the waiter is notified.
    virtual void changed() {}
};

// The system's steady clock, for the program itself.
Clock& system_clock();

}  // namespace console
