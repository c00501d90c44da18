// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/kwin/kwin.h"

#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

// kwin's --scale, as short as it is: "1.25", "2".
std::string scale_text(double scale) {
    std::ostringstream text;
    text << scale;
    return text.str();
}

// One method of kwin's scripting; a null reply means it failed, and `error` says why.
sd_bus_message* call_scripting(sd_bus* bus, const char* method, sd_bus_error& error,
                               const std::string& file = {}, const std::string& name = {}) {
    sd_bus_message* reply = nullptr;
    const int r =
        file.empty()
            ? sd_bus_call_method(bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                 method, &error, &reply, "")
            : sd_bus_call_method(bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                 method, &error, &reply, "ss", file.c_str(), name.c_str());
    return r < 0 ? nullptr : reply;
}

}  // namespace

Kwin::Kwin(const SessionBus& session, KwinOptions options)
    : session_(session), options_(std::move(options)) {
    ::chmod(runtime_.path().c_str(), 0700);
    const std::filesystem::path config = home_.path() / "config";
    for (const char* folder : {"config", "cache", "data", "bin"})
        std::filesystem::create_directory(home_.path() / folder);
    // The copy carries no file capability: the copy of the bytes alone, none of the file's
    // extended attributes.
    const std::filesystem::path binary = home_.path() / "bin" / "kwin_wayland";
    std::filesystem::copy_file("/usr/bin/kwin_wayland", binary);
    std::filesystem::permissions(binary, std::filesystem::perms::owner_all);
    // The keyboard's layout, and no animations: a window shows at once as it is, never faded
    // or zoomed in, so that every picture shows its own pixels.
    std::ofstream(config / "kxkbrc")
        << "[Layout]\nUse=true\nModel=pc105\nLayoutList=" << options_.layout << "\n";
    std::ofstream(config / "kdeglobals") << "[KDE]\nAnimationDurationFactor=0\n";

    const int socket = listening_socket(runtime_.path() / socket_name);
    kwin_ = Child(
        {binary.string(), "--virtual", "--no-lockscreen", "--socket", socket_name, "--wayland-fd",
         std::to_string(socket), "--width", std::to_string(options_.width), "--height",
         std::to_string(options_.height), "--scale", scale_text(options_.scale)},
        {"XDG_RUNTIME_DIR=" + runtime_.path().string(),
         "DBUS_SESSION_BUS_ADDRESS=" + session.address(), "XDG_CONFIG_HOME=" + config.string(),
         "XDG_CACHE_HOME=" + (home_.path() / "cache").string(),
         "XDG_DATA_HOME=" + (home_.path() / "data").string(), "HOME=" + home_.path().string(),
         // The driver's fake input, and its screenshots, come from no desktop file.
         "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1", "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1", "DISPLAY",
         "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
        "/", log_.path() / "kwin.log", socket);
    ::close(socket);
}

std::vector<std::string> Kwin::client_environment() const {
    return {"DISPLAY", "WAYLAND_SOCKET", "WAYLAND_DISPLAY=" + socket_name,
            "XDG_RUNTIME_DIR=" + runtime_.path().string(), "PERSONAL_PAGE_WINDOW_SYSTEM"};
}

std::string Kwin::log() const {
    return read_file(log_.path() / "kwin.log");
}

void Kwin::run_script(const std::string& script) {
    // kwin keeps a script by its name: each is a file and a name of its own.
    const std::string name = "driver-" + std::to_string(++scripts_);
    const std::filesystem::path file = log_.path() / (name + ".js");
    std::ofstream(file) << script;
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) throw std::runtime_error("no bus object");
    std::string why;
    if (sd_bus_set_address(bus, session_.address().c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
        why = "the session bus does not answer";
    } else {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* loaded = call_scripting(bus, "loadScript", error, file.string(), name);
        int id = -1;
        if (loaded) sd_bus_message_read(loaded, "i", &id);
        sd_bus_message* started = id >= 0 ? call_scripting(bus, "start", error) : nullptr;
        if (!started) why = error.message ? error.message : "kwin did not load " + file.string();
        sd_bus_message_unref(loaded);
        sd_bus_message_unref(started);
        sd_bus_error_free(&error);
    }
    sd_bus_flush_close_unref(bus);
    if (!why.empty()) throw std::runtime_error("kwin runs no script: " + why);
}

}  // namespace e2e
