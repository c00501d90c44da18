// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "console/model/key.h"

namespace console {

// The keys typed and not yet taken: a ring of 16 slots, at most 15 of them waiting. The window
// side is its only writer and the program thread its only reader; each fills or empties a slot
// before it publishes its position, so neither ever sees half a key.
class KeyBuffer {
public:
    static constexpr unsigned slots = 16;

    // Window side. False when 15 keys wait: the new key is lost.
    bool push(Key key) {
        const unsigned write = write_.load(std::memory_order_relaxed);
        const unsigned next = (write + 1) % slots;
        if (next == read_.load(std::memory_order_acquire)) return false;
        ring_[write] = key;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Program side.
    std::optional<Key> pop() {
        const unsigned read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) return std::nullopt;
        const Key key = ring_[read];
        read_.store((read + 1) % slots, std::memory_order_release);
        return key;
    }
    bool empty() const {
        return read_.load(std::memory_order_relaxed) == write_.load(std::memory_order_acquire);
    }
    // Window side: whether a push would find no room.
    bool full() const {
        const unsigned next = (write_.load(std::memory_order_relaxed) + 1) % slots;
        return next == read_.load(std::memory_order_acquire);
    }
    // Program side: drops every waiting key.
    void discard() {
        read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
    }

private:
    std::array<Key, slots> ring_{};
    std::atomic<unsigned> write_{0};
    std::atomic<unsigned> read_{0};
};

}  // namespace console
