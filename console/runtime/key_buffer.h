// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "console/model/key.h"

namespace console {

// The keys typed and not yet taken: a ring of 16 slots, at most 15 of them waiting. The window
// side is its only writer and the program thread its only reader; each fills or empties a slot
// before it publishes its position, so neither ever sees half a key. The positions count every
// key ever pushed and taken, so that a paste can say after which typed key it comes.
class KeyBuffer {
public:
    static constexpr unsigned slots = 16;

    // Window side. False when 15 keys wait: the new key is lost.
    bool push(Key key) {
        const std::uint64_t write = write_.load(std::memory_order_relaxed);
        if (write - read_.load(std::memory_order_acquire) == slots - 1) return false;
        ring_[write % slots] = key;
        write_.store(write + 1, std::memory_order_release);
        return true;
    }

    // Program side.
    std::optional<Key> pop() {
        const std::uint64_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) return std::nullopt;
        const Key key = ring_[read % slots];
        read_.store(read + 1, std::memory_order_release);
        return key;
    }
    bool empty() const {
        return read_.load(std::memory_order_relaxed) == write_.load(std::memory_order_acquire);
    }
    // Window side: whether a push would find no room.
    bool full() const {
        return write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire) ==
               slots - 1;
    }
    // Program side: drops every waiting key.
    void discard() {
        read_.store(write_.load(std::memory_order_acquire), std::memory_order_release);
    }

    // Window side: how many keys were ever pushed.
    std::uint64_t pushed() const { return write_.load(std::memory_order_relaxed); }
    // Program side: how many keys were ever taken (or dropped).
    std::uint64_t taken() const { return read_.load(std::memory_order_relaxed); }

private:
    std::array<Key, slots> ring_{};
    std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint64_t> read_{0};
};

}  // namespace console
