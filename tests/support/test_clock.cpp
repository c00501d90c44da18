// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/test_clock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace testing_support {

TestClock::time_point TestClock::time_now() const {
    return time_ == Time::real ? std::chrono::steady_clock::now() : manual_now_;
}

TestClock::time_point TestClock::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return time_now();
}

void TestClock::changed() {
    // Called with the waiter's mutex held: a park that comes after it, under that mutex, has
    // seen the change.
    std::lock_guard<std::mutex> lock(mutex_);
    ++changes_;
}

bool TestClock::wait(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                     std::optional<time_point> deadline, const std::function<bool()>& woken) {
    Waiter me{&wake, lock.mutex(), now(), deadline};
    {
        std::lock_guard<std::mutex> registry(mutex_);
        waiters_.push_back(&me);
    }
    bool result = false;
    for (;;) {
        if (woken()) {
            result = true;
            break;
        }
        {
            std::lock_guard<std::mutex> registry(mutex_);
            if (deadline && time_now() >= *deadline) break;
            me.parked = true;
            me.seen_changes = changes_;
            me.seen_time = time_steps_;
            ++parks_;
        }
        parked_.notify_all();
        // The lock is the waiter's own: a change or a new time cannot slip in between the look
        // above and this sleep.
        if (time_ == Time::real && deadline)
            wake.wait_until(lock, *deadline);
        else
            wake.wait(lock);
        std::lock_guard<std::mutex> registry(mutex_);
        me.parked = false;
    }
    {
        std::lock_guard<std::mutex> registry(mutex_);
        waiters_.remove(&me);
    }
    parked_.notify_all();
    return result;
}

void TestClock::advance(std::chrono::nanoseconds by) {
    std::vector<std::pair<std::condition_variable*, std::mutex*>> to_wake;
    std::uint64_t step = 0;
    {
        std::lock_guard<std::mutex> registry(mutex_);
        manual_now_ += by;
        step = ++time_steps_;
        for (const Waiter* waiter : waiters_) to_wake.emplace_back(waiter->wake, waiter->mutex);
    }
    // Each waiter's own mutex, so that the notification cannot come between its look at the
    // time and its sleep.
    for (const auto& [wake, mutex] : to_wake) {
        { std::lock_guard<std::mutex> lock(*mutex); }
        wake->notify_all();
    }
    // The program may leave its wait and go on before it waits again: only a wait that saw
    // the new time, the end, or the host holding it shows that it had its turn.
    std::unique_lock<std::mutex> registry(mutex_);
    parked_.wait_for(registry, patience, [&] {
        if (ended_ || held_) return true;
        return !waiters_.empty() &&
               std::all_of(waiters_.begin(), waiters_.end(), [&](const Waiter* waiter) {
                   return waiter->parked && waiter->seen_time >= step;
               });
    });
}

void TestClock::held_by_host(bool held) {
    {
        std::lock_guard<std::mutex> registry(mutex_);
        held_ = held;
        ++parks_;
    }
    parked_.notify_all();
}

void TestClock::program_ended() {
    {
        std::lock_guard<std::mutex> registry(mutex_);
        ended_ = true;
        ++parks_;
    }
    parked_.notify_all();
}

std::optional<TestClock::Parked> TestClock::wait_until_parked() {
    std::unique_lock<std::mutex> registry(mutex_);
    const std::uint64_t changes = changes_;
    const std::uint64_t step = time_steps_;
    std::optional<Parked> found;
    parked_.wait_for(registry, patience, [&] {
        if (ended_ || held_) return true;
        for (const Waiter* waiter : waiters_)
            if (waiter->parked && waiter->seen_changes >= changes && waiter->seen_time >= step) {
                found = Parked{waiter->since, waiter->deadline};
                return true;
            }
        return false;
    });
    return found;
}

std::uint64_t TestClock::parks() const {
    std::lock_guard<std::mutex> registry(mutex_);
    return parks_;
}

bool TestClock::wait_for_park_after(std::uint64_t parks) {
    std::unique_lock<std::mutex> registry(mutex_);
    return parked_.wait_for(registry, patience, [&] { return parks_ > parks; });
}

}  // namespace testing_support
