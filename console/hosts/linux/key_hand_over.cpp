// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/key_hand_over.h"

#include <utility>

namespace console::linux_hosts {

void KeyHandOver::arrive(bool registered, const DeviceEvent& event, Act act) {
    if (!registered) {
        let_all_through();
        act(true);
        return;
    }
    if (slow_) {
        // Told, but not waited for.
        ask_(next_id_++, event);
        act(true);
        return;
    }
    held_.push_back({next_id_++, event, std::move(act), false});
    if (held_.size() == 1) ask_first();
}

void KeyHandOver::ask_first() {
    if (held_.empty() || held_.front().asked) return;
    held_.front().asked = true;
    // A registry that answers at once may take the key off the queue before this returns.
    const Held& first = held_.front();
    ask_(first.id, first.event);
}

void KeyHandOver::answered(std::uint64_t id, RegistryReply reply) {
    if (reply != RegistryReply::silent) slow_ = false;
    if (held_.empty() || held_.front().id != id) return;  // Let through already.
    if (reply == RegistryReply::silent) {
        slow_ = true;
        std::deque<Held> all;
        all.swap(held_);
        for (Held& held : all) {
            if (!held.asked) ask_(held.id, held.event);
            held.act(true);
        }
        return;
    }
    Held first = std::move(held_.front());
    held_.pop_front();
    first.act(reply == RegistryReply::passed);
    ask_first();
}

void KeyHandOver::let_all_through() {
    std::deque<Held> all;
    all.swap(held_);
    for (Held& held : all) held.act(true);
}

}  // namespace console::linux_hosts
