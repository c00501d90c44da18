// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"
#include "tests/e2e/sway/sway_ipc.h"

namespace e2e {

struct SwayOptions {
    int scale = 1;     // The output's scale (sway's `output ... scale`).
    int width = 1280;  // The output's size in the compositor's units.
    int height = 1024;
};

// sway of the test's own, headless (no X server, no input devices: the driver's virtual
// keyboard and pointer are its only ones), with one output of a fixed size and no X11 clients,
// in a runtime folder of its own, and a cursor theme whose cursors show nothing. Its frames, title
// bars and borders are drawn in colours of the driver's config. Its IPC says what windows it has,
// and takes its own commands (a window's close).
class Sway {
public:
    explicit Sway(SwayOptions options = {});
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // The environment of a client that is to find this compositor and no X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return sway_; }
    std::string log() const;
    // A folder of the compositor's user, for the driver's files that its clients read.
    const std::filesystem::path& runtime() const { return runtime_.path(); }
    // The desktop's cursor themes, one of them: its cursors are invisible.
    std::filesystem::path cursor_themes() const { return runtime_.path() / "cursors"; }
    // Requests (commands, the tree), and the window events, each on a connection of its own.
    SwayIpc& ipc() { return *ipc_; }
    SwayIpc& window_events() { return *window_events_; }

    // The title bar's colour of the window that has the keyboard, and of the others.
    static constexpr std::uint32_t focused_title = 0x3a6ea5;
    static constexpr std::uint32_t unfocused_title = 0x5c3a5c;

private:
    TempFolder runtime_;
    TempFolder home_;  // The clients' home, theirs to write.
    TempFolder log_;
    Child sway_;
    std::string socket_;
    std::optional<SwayIpc> ipc_;
    std::optional<SwayIpc> window_events_;
};

// The nodes of sway's tree that are windows (their "pid" set), depth first: tiled, then
// floating.
std::vector<nlohmann::json> windows_of(const nlohmann::json& tree);

}  // namespace e2e
