// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace e2e {

// One connection to sway's IPC socket, as swaymsg makes one: commands and the window tree
// asked for, or, once subscribed, the window events as they come (a window's coming, its
// title, its focus, its end), which a wait can sleep on.
class SwayIpc {
public:
    explicit SwayIpc(const std::filesystem::path& socket);
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    // Runs sway commands, e.g. "[pid=12 title=\"^Untitled$\"] kill"; empty once each of them
    // succeeded, else sway's error.
    std::string command(const std::string& commands);
    nlohmann::json tree();

    // From now on the connection brings the window events; `fd` becomes readable with each,
    // and `drain` reads those that came.
    void subscribe_to_windows();
    int fd() const { return fd_; }
    void drain();

private:
    void send(std::uint32_t type, const std::string& payload);
    // The next message's type and payload.
    std::pair<std::uint32_t, std::string> receive();
    // The answer to the request just sent, past the events that came before it.
    std::string answer(std::uint32_t type);

    int fd_ = -1;
};

}  // namespace e2e
