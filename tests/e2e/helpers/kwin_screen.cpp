// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's eyes on KDE's compositor, kwin, run headless: pictures of its output through its
// D-Bus screenshot interface, each taken once kwin has said that a window changed. Headless,
// kwin 5.27 sends no buffers to a cast of its output (its virtual output never reports a frame
// to the screencast), and its screenshot interface tells of no change. So a script of the
// helper's, run by kwin's scripting, calls the helper back on the session bus at each window's
// damage, move, resize, state or title change, and at each window's coming and going; a
// screenshot asked for after such an event shows it, since kwin takes the next frame it paints.
//   kwin_screen FD SCRIPT_FILE
// writes its script to SCRIPT_FILE, has kwin run it, and speaks the driver's screen copy
// language on FD (a sequenced-packet socket, one message a line): "copy" asks for the next
// picture; the first is the screen as it stands, each later one is taken after an event that
// came after the picture before. Before the first picture the helper sends "buffer WIDTH HEIGHT
// STRIDE FORMAT" (wl_shm's code of the 32-bit format) with the shared memory the pictures land
// in, in the output's own pixels; then, for each picture, "ready 0" followed by a line for each
// window as kwin last described it before the picture was asked for:
//   window ID PID ACTIVE FULL_SCREEN MINIMIZED NO_BORDER FX FY FW FH SX SY SW SH TITLE
// with its frame's and its surface's geometry in kwin's logical units (decimals where the scale
// makes them so) and its title percent-encoded; or "failed" when the output changed its size.
// The helper does not touch the memory again until it is asked for the next picture. It ends
// when the driver closes FD, or with 1 when kwin goes away.
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen_link.h"

namespace {

constexpr const char* kwin = "org.kde.KWin";
// A descriptor's watch: data, or its end.
constexpr auto readable = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR);

// QImage's formats of 32 bits a pixel that kwin's screenshots come in, with wl_shm's codes for
// the same memory layout.
struct Format {
    std::uint32_t image;
    unsigned driver;
};
constexpr Format formats[] = {{4, 1}, {5, 0}, {6, 0}};  // RGB32, ARGB32, ARGB32 premultiplied.

// The script: every window's state as one line, handed to the helper at each change.
constexpr const char* script_text = R"(
function describe(client) {
    var f = client.frameGeometry, s = client.bufferGeometry;
    return ["window", client.internalId, client.pid, client.active ? 1 : 0,
            client.fullScreen ? 1 : 0, client.minimized ? 1 : 0, client.noBorder ? 1 : 0,
            f.x, f.y, f.width, f.height, s.x, s.y, s.width, s.height,
            encodeURIComponent(client.caption)].join(" ");
}
function tell(line) {
    callDBus("@SERVICE@", "/", "local.driver.KwinEvents", "Event", line);
}
function watch(client) {
    var changed = function () { tell(describe(client)); };
    [client.damaged, client.frameGeometryChanged, client.captionChanged, client.activeChanged,
     client.fullScreenChanged, client.clientMinimized, client.clientUnminimized,
     client.windowShown, client.windowHidden].forEach(function (signal) {
        if (signal) signal.connect(changed);
    });
    changed();
}
workspace.clientList().forEach(watch);
workspace.clientAdded.connect(watch);
workspace.clientRemoved.connect(function (client) { tell("removed " + client.internalId); });
tell("started");
)";

constexpr const char* events_xml = R"(<node>
  <interface name="local.driver.KwinEvents">
    <method name="Event"><arg type="s" name="line" direction="in"/></method>
  </interface>
</node>)";

struct Screen {
    int driver = -1;
    GDBusConnection* bus = nullptr;
    GMainLoop* loop = nullptr;
    int status = 0;
    // Each window's last description, by its id, and how many events came so far.
    std::map<std::string, std::string> windows;
    unsigned long events = 0;
    bool started = false;
    // The picture asked for by the driver, and the events that the picture under way or the
    // last one shows.
    bool asked = false;
    bool taking = false;
    bool pictured = false;
    unsigned long shown = 0;
    std::string shown_windows;
    // The screenshot being read from kwin's pipe.
    int reading = -1;
    std::string bytes;
    std::uint32_t width = 0, height = 0, stride = 0;
    unsigned format = 0;
    bool described = false;
    screen_link::Pictures pictures;
};

void quit(Screen& screen, const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "kwin_screen: %s\n", why.c_str());
    screen.status = why.empty() ? 0 : 1;
    g_main_loop_quit(screen.loop);
}

bool tell(Screen& screen, const std::string& line) {
    if (screen_link::tell(screen.driver, line)) return true;
    quit(screen, "");
    return false;
}

void take(Screen& screen);

// The screenshot is whole once kwin has described it and closed its pipe.
void finish(Screen& screen) {
    if (screen.reading >= 0 || !screen.described) return;
    screen.taking = false;
    if (!screen.width ||
        screen.bytes.size() < static_cast<std::size_t>(screen.stride) * screen.height)
        return quit(screen, "kwin's screenshot was cut short");
    if (screen.pictures.shared() && !screen.pictures.fits(screen.width, screen.height)) {
        tell(screen, "failed");
        return quit(screen, "the output changed its size");
    }
    if (!screen.pictures.shared() &&
        !screen.pictures.share(screen.driver, screen.width, screen.height, screen.format))
        return quit(screen, "cannot share the pictures");
    screen.pictures.copy(reinterpret_cast<const unsigned char*>(screen.bytes.data()),
                         screen.stride);
    screen.asked = false;
    tell(screen, "ready 0\n" + screen.shown_windows);
}

gboolean on_picture_data(gint fd, GIOCondition, gpointer data) {
    auto* screen = static_cast<Screen*>(data);
    char bytes[65536];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got > 0) {
        screen->bytes.append(bytes, static_cast<std::size_t>(got));
        return G_SOURCE_CONTINUE;
    }
    ::close(fd);
    screen->reading = -1;
    finish(*screen);
    return G_SOURCE_REMOVE;
}

void on_captured(GObject* source, GAsyncResult* result, gpointer data) {
    auto* screen = static_cast<Screen*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source),
                                                                      nullptr, result, &error);
    if (!reply) {
        quit(*screen, std::string("kwin took no screenshot: ") + error->message);
        g_error_free(error);
        return;
    }
    GVariant* results = g_variant_get_child_value(reply, 0);
    std::uint32_t image_format = 0;
    const char* type = "";
    g_variant_lookup(results, "type", "&s", &type);
    const bool raw = std::string_view(type) == "raw";
    g_variant_lookup(results, "width", "u", &screen->width);
    g_variant_lookup(results, "height", "u", &screen->height);
    g_variant_lookup(results, "stride", "u", &screen->stride);
    g_variant_lookup(results, "format", "u", &image_format);
    g_variant_unref(results);
    g_variant_unref(reply);
    bool known = false;
    for (const Format& each : formats)
        if (each.image == image_format) screen->format = each.driver, known = true;
    if (!raw || !known) return quit(*screen, "kwin's screenshot is not of 32 bits a pixel");
    screen->described = true;
    finish(*screen);
}

// A screenshot of the output in its own pixels, without the cursor, read through a pipe that
// kwin writes once it has painted its next frame.
void take(Screen& screen) {
    if (screen.taking) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return quit(screen, "no pipe");
    screen.taking = true;
    screen.pictured = true;
    screen.shown = screen.events;
    screen.shown_windows.clear();
    for (const auto& [id, line] : screen.windows) screen.shown_windows += line + "\n";
    screen.described = false;
    screen.bytes.clear();
    screen.reading = ends[0];
    g_unix_fd_add(ends[0], readable, on_picture_data, &screen);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);
    g_dbus_connection_call_with_unix_fd_list(
        screen.bus, kwin, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureActiveScreen", g_variant_new("(a{sv}h)", &options, 0), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, -1, fds, nullptr, on_captured, &screen);
    g_object_unref(fds);  // The list closes kwin's end, which the call has sent.
}

// A picture for the driver when it asked for one and something may have changed since the last.
void maybe_take(Screen& screen) {
    if (screen.asked && screen.started && !screen.taking &&
        (!screen.pictured || screen.events > screen.shown))
        take(screen);
}

void on_event(GDBusConnection*, const char*, const char*, const char*, const char*,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* screen = static_cast<Screen*>(data);
    const char* line = nullptr;
    g_variant_get(parameters, "(&s)", &line);
    const std::string_view text = line;
    if (text == "started") {
        screen->started = true;
    } else if (text.starts_with("removed ")) {
        screen->windows.erase(std::string(text.substr(8)));
    } else if (text.starts_with("window ")) {
        const std::size_t id_end = text.find(' ', 7);
        screen->windows[std::string(text.substr(7, id_end - 7))] = std::string(text);
    }
    ++screen->events;
    g_dbus_method_invocation_return_value(invocation, nullptr);
    maybe_take(*screen);
}

gboolean on_driver(gint fd, GIOCondition, gpointer data) {
    auto* screen = static_cast<Screen*>(data);
    char request[64];
    const ssize_t got = ::recv(fd, request, sizeof request, 0);
    if (got <= 0) {
        quit(*screen, "");
        return G_SOURCE_REMOVE;
    }
    if (std::string_view(request, static_cast<std::size_t>(got)) != "copy") {
        quit(*screen, "the driver asked for something unknown");
        return G_SOURCE_REMOVE;
    }
    screen->asked = true;
    maybe_take(*screen);
    return G_SOURCE_CONTINUE;
}

// kwin runs the script, whose first call back says that it watches every window.
bool start_script(Screen& screen, const char* file) {
    std::string text = script_text;
    const std::string service = g_dbus_connection_get_unique_name(screen.bus);
    text.replace(text.find("@SERVICE@"), 9, service);
    std::ofstream(file) << text;
    // kwin keeps a script by its name after its caller has gone: each helper's is its own.
    const std::string name = "driver-events-" + std::to_string(::getpid());
    GError* error = nullptr;
    for (const auto& [method, arguments] : std::vector<std::pair<const char*, GVariant*>>{
             {"loadScript", g_variant_new("(ss)", file, name.c_str())}, {"start", nullptr}}) {
        GVariant* reply = g_dbus_connection_call_sync(
            screen.bus, kwin, "/Scripting", "org.kde.kwin.Scripting", method, arguments, nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        if (!reply) {
            quit(screen, std::string("kwin runs no script: ") + error->message);
            g_error_free(error);
            return false;
        }
        gint32 id = 0;
        if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(i)"))) g_variant_get(reply, "(i)", &id);
        g_variant_unref(reply);
        if (id < 0) {
            quit(screen, "kwin did not load the script " + std::string(file));
            return false;
        }
    }
    return true;
}

void on_name_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    *static_cast<bool*>(data) = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwin_screen FD SCRIPT_FILE\n");
        return 2;
    }
    Screen screen;
    screen.driver = std::atoi(argv[1]);
    screen.loop = g_main_loop_new(nullptr, FALSE);
    GError* error = nullptr;
    screen.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!screen.bus) {
        std::fprintf(stderr, "kwin_screen: no session bus: %s\n", error->message);
        return 1;
    }
    g_dbus_connection_set_exit_on_close(screen.bus, TRUE);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(events_xml, nullptr);
    static const GDBusInterfaceVTable vtable = {on_event, nullptr, nullptr, {}};
    g_dbus_connection_register_object(screen.bus, "/", node->interfaces[0], &vtable, &screen,
                                      nullptr, nullptr);
    bool there = false;
    const guint watch =
        g_bus_watch_name_on_connection(screen.bus, kwin, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       on_name_appeared, nullptr, &there, nullptr);
    while (!there) g_main_context_iteration(nullptr, TRUE);
    g_bus_unwatch_name(watch);
    if (!start_script(screen, argv[2])) return 1;
    g_unix_fd_add(screen.driver, readable, on_driver, &screen);
    if (screen.status == 0) g_main_loop_run(screen.loop);
    return screen.status;
}
