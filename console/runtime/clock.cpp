// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/runtime/clock.h"

namespace console {

namespace {

class SystemClock final : public Clock {
public:
    time_point now() const override { return std::chrono::steady_clock::now(); }

    bool wait(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
              std::optional<time_point> deadline, const std::function<bool()>& woken) override {
        if (!deadline) {
            wake.wait(lock, woken);
            return true;
        }
        return wake.wait_until(lock, *deadline, woken);
    }
};

}  // namespace

Clock& system_clock() {
    static SystemClock clock;
    return clock;
}

}  // namespace console
