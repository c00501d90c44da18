// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct wl_data_device_manager;
struct wl_seat;
struct zwp_primary_selection_device_manager_v1;

namespace console::wayland {

// One seat's clipboard and, where the compositor offers it, its primary selection. A copy
// offers its text as text/plain;charset=utf-8, text/plain, UTF8_STRING, TEXT and STRING, and
// writes it to whoever asks through a pipe the window thread's poll watches; a paste reads the
// offer's text from a pipe the same way, only as far as one answer needs, and gives up on an
// owner that sends nothing for two seconds. Nothing here waits.
class SeatClipboard {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto patience = std::chrono::seconds(2);
    enum class Which { clipboard, primary };

    SeatClipboard(wl_data_device_manager* data, zwp_primary_selection_device_manager_v1* primary,
                  wl_seat* seat);
    ~SeatClipboard();
    SeatClipboard(const SeatClipboard&) = delete;
    SeatClipboard& operator=(const SeatClipboard&) = delete;

    bool has(Which which) const;
    // Makes `text` the selection's, with the serial of the input event that asked for it.
    void offer(Which which, std::u32string text, std::uint32_t serial);
    // Reads the selection's text for the answer `ticket`; nothing when it holds no text.
    void ask(Which which, std::uint64_t ticket);

    // A paste whose text came: what it types of the text as far as it was read.
    struct Pasted {
        std::uint64_t ticket = 0;
        std::u32string text;
    };
    // The pipes the poll is to watch, and what came through them.
    std::size_t watch(std::span<pollfd> into) const;
    std::optional<Pasted> handle(std::span<const pollfd> watched);
    std::optional<Clock::time_point> deadline() const;

    class Channel;

private:
    std::unique_ptr<Channel> clipboard_;
    std::unique_ptr<Channel> primary_;
};

}  // namespace console::wayland
