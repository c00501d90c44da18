// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/sway/sway.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "tests/e2e/driver/users.h"

namespace e2e {

namespace {

std::string colour(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

// The file sway makes once it runs: its sockets listen by then, while their names can be there
// a moment before they do.
constexpr const char* ready_file = "sway-ready";

// The driver's desktop: the one output at its size (in the compositor's units) and scale, no X11
// clients (nothing of a run is on X), sway's frames in the driver's colours, and the ready file.
// No key is bound: every key reaches the window that has the keyboard.

std::string config(const SwayOptions& options, const std::filesystem::path& runtime) {
    const auto frame = [](std::uint32_t title) {
        const std::string c = colour(title);
        return c + " " + c + " #ffffff " + c + " " + c + "\n";
    };
    const std::string size = std::to_string(options.width * options.scale) + "x" +
                             std::to_string(options.height * options.scale);
    std::string text = "xwayland disable\n";
    text += "output * resolution " + size + " position 0 0 scale " + std::to_string(options.scale) +
            "\n";
    text += "client.focused " + frame(Sway::focused_title);
    text += "client.focused_inactive " + frame(Sway::unfocused_title);
    text += "client.unfocused " + frame(Sway::unfocused_title);
    text += "exec touch " + (runtime / ready_file).string() + "\n";
    return text;
}

// The Wayland socket's and the IPC socket's names, once sway runs with both in the runtime
// folder.
std::optional<std::pair<std::string, std::string>> sockets_in(const std::filesystem::path& folder) {
    std::string wayland, ipc;
    bool ready = false;
    for (const std::string& name : entries(folder)) {
        if (name.starts_with("wayland-") && !name.ends_with(".lock")) wayland = name;
        if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) ipc = name;
        ready = ready || name == ready_file;
    }
    if (wayland.empty() || ipc.empty() || !ready) return std::nullopt;
    return std::pair{wayland, ipc};
}

// The desktop's cursor theme: every cursor one transparent pixel, so that the pointer (the
// driver's virtual one) never shows in a screen copy, over a window or not. sway draws the
// cursor into the output itself, and a program draws it from the same theme. One Xcursor
// file of one image, little-endian: the file's header and its table of one entry, then the
// image's header and its pixel.
void write_invisible_cursors(const std::filesystem::path& themes) {
    const std::filesystem::path cursors = themes / "default" / "cursors";
    std::filesystem::create_directories(cursors);
    constexpr std::uint32_t image_type = 0xfffd0002, nominal_size = 24;
    const std::uint32_t words[] = {0x72756358,
                                   16,
                                   0x10000,
                                   1,  // "Xcur", header size, version, entries
                                   image_type,
                                   nominal_size,
                                   28,  // the entry: the image at byte 28
                                   36,
                                   image_type,
                                   nominal_size,
                                   1,  // the image's header size, type, size, version
                                   1,
                                   1,
                                   0,
                                   0,
                                   0,            // width, height, hot spot, delay
                                   0x00000000};  // the pixel, ARGB, transparent
    std::string bytes;
    for (const std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((word >> shift) & 0xff);
    for (const char* name : {"default", "left_ptr"})
        std::ofstream(cursors / name, std::ios::binary) << bytes;
}

void collect_windows(const nlohmann::json& node, std::vector<nlohmann::json>& windows) {
    if (node.contains("pid") && node["pid"].is_number()) windows.push_back(node);
    for (const char* children : {"nodes", "floating_nodes"})
        if (node.contains(children))
            for (const nlohmann::json& child : node[children]) collect_windows(child, windows);
}

}  // namespace

std::vector<nlohmann::json> windows_of(const nlohmann::json& tree) {
    std::vector<nlohmann::json> windows;
    collect_windows(tree, windows);
    return windows;
}

Sway::Sway(SwayOptions options) {
    give_to(RunUser::unprivileged, runtime_.path());
    give_to(RunUser::unprivileged, home_.path());
    const std::filesystem::path config_file = runtime_.path() / "sway.config";
    std::ofstream(config_file) << config(options, runtime_.path());
    write_invisible_cursors(cursor_themes());
    FolderWatch created(runtime_.path());
    sway_ = Child(as_user(RunUser::unprivileged, {"sway", "--config", config_file.string()}),
                  {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=1", "WLR_LIBINPUT_NO_DEVICES=1",
                   "WLR_RENDERER=pixman", "XDG_RUNTIME_DIR=" + runtime_.path().string(),
                   "HOME=" + home_.path().string(), "XCURSOR_PATH=" + cursor_themes().string(),
                   "XCURSOR_THEME", "XCURSOR_SIZE", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                   "SWAYSOCK", "I3SOCK"},
                  "/", log_.path() / "sway.log");
    const auto deadline = deadline_after();
    std::optional<std::pair<std::string, std::string>> sockets;
    while (!(sockets = sockets_in(runtime_.path()))) {
        if (!sway_.running() || !wait_readable({created.fd(), sway_.exit_fd()}, deadline))
            throw std::runtime_error("sway did not start: " + log());
        created.drain();
    }
    socket_ = sockets->first;
    ipc_.emplace(runtime_.path() / sockets->second);
    window_events_.emplace(runtime_.path() / sockets->second);
    // sway answers once it runs its loop, with its config applied to the output.
    const nlohmann::json tree = ipc_->tree();
    window_events_->subscribe_to_windows();
    bool sized = false;
    for (const nlohmann::json& output : tree.value("nodes", nlohmann::json::array()))
        if (output.value("name", "") != "__i3")
            sized = output["rect"].value("width", 0) == options.width &&
                    output["rect"].value("height", 0) == options.height;
    if (!sized) throw std::runtime_error("sway's output is not of the size asked for: " + log());
}

std::vector<std::string> Sway::client_environment() const {
    return {"DISPLAY",
            "WAYLAND_SOCKET",
            "WAYLAND_DISPLAY=" + socket_,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(),
            "HOME=" + home_.path().string(),
            "XCURSOR_PATH=" + cursor_themes().string(),
            "XCURSOR_THEME",
            "XCURSOR_SIZE",
            "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Sway::log() const {
    return read_file(log_.path() / "sway.log");
}

}  // namespace e2e
