// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/copied_screen.h"

namespace e2e {

bool CopiedScreen::await(const std::function<bool()>& done, Clock::time_point deadline,
                         const std::vector<int>& ends) {
    std::vector<int> fds = {copy_.fd()};
    fds.insert(fds.end(), events_.begin(), events_.end());
    fds.insert(fds.end(), ends.begin(), ends.end());
    for (;;) {
        // One look for each new copy of the screen, or other event.
        copy_.take();
        if (drain_) drain_();
        if (done()) return true;
        for (const int fd : ends)
            if (readable_now(fd)) return done();
        if (!wait_readable(fds, deadline) && Clock::now() >= deadline) return done();
    }
}

}  // namespace e2e
