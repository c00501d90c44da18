// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>

namespace console::win32 {

// The program thread's wake of the window thread: at most one wake message in flight, and a
// wake whose message could not be posted (a full message queue) is not lost: the window
// thread takes the screen with the next message it handles, and the next change posts again.
class WakeLatch {
public:
    // The program thread: a new screen is there. `post` posts the wake message and says
    // whether the system took it.
    template <typename Post>
    void request(Post&& post) {
        if (in_flight_.exchange(true)) return;
        if (!post()) {
            in_flight_ = false;
            missed_ = true;
        }
    }
    // The window thread, on the wake message: the screen is taken; the next change posts.
    void arrived() { in_flight_ = false; }
    // The window thread, on any message: whether a wake was missed and the screen is due.
    bool take_missed() { return missed_.exchange(false); }

private:
    std::atomic<bool> in_flight_{false};
    std::atomic<bool> missed_{false};
};

}  // namespace console::win32
