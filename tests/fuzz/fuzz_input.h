// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reading a fuzz input as a sequence of small decisions; past its end every read gives 0, so
// any input, the empty one included, is a valid program for a target.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    // A number from low to high, both included.
    int number(int low, int high) {
        const unsigned span = static_cast<unsigned>(high - low) + 1;
        const unsigned raw = static_cast<unsigned>(byte()) << 8 | byte();
        return low + static_cast<int>(raw % span);
    }
    std::string bytes(std::size_t count) {
        std::string out;
        while (count-- > 0 && !empty()) out += static_cast<char>(byte());
        return out;
    }
    // The bytes up to `end` (not included) or the end of the input.
    std::string until(std::uint8_t end) {
        std::string out;
        while (!empty()) {
            const std::uint8_t b = byte();
            if (b == end) break;
            out += static_cast<char>(b);
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A broken invariant: says which, with what the target knows, and aborts so libFuzzer keeps
// the input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzzing
