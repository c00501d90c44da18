// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/weston/weston.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace e2e {

Weston::Weston(const std::string& display, WestonOptions options) {
    ::chmod(runtime_.path().c_str(), 0700);
    // No animations: the screen and each window show at once as they are, never faded in or
    // zoomed, so that every capture shows the window's own pixels.
    const std::filesystem::path config = log_.path() / "weston.ini";
    {
        std::ofstream out(config);
        out << "[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
               "focus-animation=none\nbackground-color=0xff304050\npanel-position=none\n";
    }
    std::vector<std::string> argv = {"weston", "--socket=" + socket, "--config=" + config.string()};
    if (options.seat) {
        argv.insert(argv.end(), {"--backend=x11-backend.so", "--use-pixman",
                                 "--width=" + std::to_string(options.width),
                                 "--height=" + std::to_string(options.height),
                                 "--scale=" + std::to_string(options.scale)});
    } else {
        argv.insert(argv.end(), {"--backend=headless-backend.so", "--use-pixman"});
    }
    // weston is ready once its module for systemd's service manager says so: its modules load
    // after its socket listens, where the socket's file is there a moment before. The module
    // tells the socket that NOTIFY_SOCKET names, the driver's.
    const std::filesystem::path notify_path = log_.path() / "notify";
    const int notify = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, notify_path.c_str(), sizeof address.sun_path - 1);
    if (notify < 0 || ::bind(notify, reinterpret_cast<const sockaddr*>(&address), sizeof address))
        throw std::system_error(errno, std::generic_category(), "the notify socket");
    argv.push_back("--modules=systemd-notify.so");
    weston_ = Child(argv,
                    {options.seat ? "DISPLAY=" + display : "DISPLAY",
                     "XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY",
                     "WAYLAND_SOCKET", "NOTIFY_SOCKET=" + notify_path.string()},
                    "/", log_.path() / "weston.log");
    const auto deadline = deadline_after();
    std::string told;
    while (told.find("READY=1") == std::string::npos) {
        if (!wait_readable({notify, weston_.exit_fd()}, deadline) || !weston_.running()) {
            ::close(notify);
            throw std::runtime_error("weston did not start: " + log());
        }
        char message[256];
        const ssize_t got = ::recv(notify, message, sizeof message, MSG_DONTWAIT);
        if (got > 0) told.assign(message, static_cast<std::size_t>(got));
    }
    ::close(notify);
}

std::vector<std::string> Weston::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(), "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Weston::log() const {
    return read_file(log_.path() / "weston.log");
}

}  // namespace e2e
