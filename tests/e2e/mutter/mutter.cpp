// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/mutter/mutter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace e2e {

Mutter::Mutter(const SessionBus& session, const std::string& layout, int scale)
    : session_(session), system_bus_(session.user()) {
    ::chmod(runtime_.path().c_str(), 0700);
    for (const char* folder : {"config", "cache", "data"})
        std::filesystem::create_directory(home_.path() / folder);
    // GLib's key file of settings, in the run's own folder: the desktop's scaling factor, which
    // mutter takes for every monitor's scale.
    const std::filesystem::path settings = home_.path() / "config" / "glib-2.0" / "settings";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "keyfile")
        << "[org/gnome/desktop/interface]\nscaling-factor=uint32 " << scale << "\n";
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime_.path().string(),
                                            "DBUS_SESSION_BUS_ADDRESS=" + session.address(),
                                            "DBUS_SYSTEM_BUS_ADDRESS=" + system_bus_.address(),
                                            // No dconf in anybody's home.
                                            "GSETTINGS_BACKEND=keyfile",
                                            "XDG_CONFIG_HOME=" + (home_.path() / "config").string(),
                                            // Mesa's shader cache too.
                                            "XDG_CACHE_HOME=" + (home_.path() / "cache").string(),
                                            "XDG_DATA_HOME=" + (home_.path() / "data").string(),
                                            "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};

    // The keyboard's layout, where mutter asks for the system's.
    locale_.emplace(std::vector<std::string>{LOCALE_SERVICE},
                    std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + system_bus_.address()},
                    log_.path() / "locale.log",
                    std::vector<std::string>{layout.empty() ? "us" : layout});
    if (locale_->answer(deadline_after(), {system_bus_.process().exit_fd()}) != "ready")
        throw std::runtime_error("the locale service did not start: " +
                                 read_file(log_.path() / "locale.log"));

    // PipeWire takes its socket listening already (as systemd hands it over): mutter's screen
    // cast connects to it at once, where the socket's file would be there before the daemon
    // listens on it.
    const int socket = listening_socket(runtime_.path() / "pipewire-0");
    const std::string fd = std::to_string(socket);
    pipewire_ =
        Child({"bash", "-c",
               "exec 3<&" + fd + " " + fd + "<&-; LISTEN_PID=$$ LISTEN_FDS=1 exec pipewire"},
              environment, "/", log_.path() / "pipewire.log", socket);
    ::close(socket);

    mutter_ = Child(
        {"mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
         std::to_string(width) + "x" + std::to_string(height), "--wayland-display", socket_name},
        environment, "/", log_.path() / "mutter.log");
}

Mutter::~Mutter() {
    // Once a remote-desktop session has been, mutter may spin instead of ending on SIGTERM.
    mutter_.kill();
}

std::vector<std::string> Mutter::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket_name,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(), "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Mutter::log() const {
    return read_file(log_.path() / "mutter.log") +
           "; PipeWire: " + read_file(log_.path() / "pipewire.log");
}

}  // namespace e2e
