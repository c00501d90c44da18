// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/weston/weston.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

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
    FolderWatch created(runtime_.path());
    weston_ =
        Child(argv,
              {options.seat ? "DISPLAY=" + display : "DISPLAY",
               "XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
              "/", log_.path() / "weston.log");
    const auto deadline = deadline_after();
    while (!std::filesystem::exists(runtime_.path() / socket)) {
        if (!weston_.running() || !wait_readable({created.fd(), weston_.exit_fd()}, deadline))
            throw std::runtime_error("weston did not start: " + log());
        created.drain();
    }
}

std::vector<std::string> Weston::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(), "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Weston::log() const {
    return read_file(log_.path() / "weston.log");
}

}  // namespace e2e
