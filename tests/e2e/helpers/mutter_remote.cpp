// SPDX-License-Identifier: GPL-2.0-or-later
// The driver's keyboard, pointer and clipboard under GNOME's compositor, mutter: one session of
// its remote-desktop interface on the session bus for the whole run, with a screen cast of the
// monitor tied to it (absolute pointer motion is measured against that stream, and the screen's
// helper reads it). mutter ends a session with the connection that made it, so this client
// stays connected for as long as the run needs its keys.
//   mutter_remote FD
// waits for mutter's interfaces on the session bus, starts the session, waits until mutter's seat
// (on the Wayland display of WAYLAND_DISPLAY) has the session's keyboard and pointer, and sends
// "node NODE" on FD (a sequenced-packet socket) with the PipeWire node of the monitor's stream,
// the cursor left out of it, then "ready". Each message from the driver then holds lines, each
// one request, in order:
//   key CODE 1|0                 the key with that evdev code pressed or released
//   keysym SYM 1|0               the key that gives the keysym SYM, pressed or released with
//                                the modifiers its level needs
//   modifiers D L K G            taken and dropped: mutter's own keyboard state follows the keys
//   move X Y WIDTH HEIGHT        the pointer to (X, Y) of an area of WIDTH by HEIGHT that stands
//                                for the monitor
//   button CODE 1|0              the pointer's button with that evdev code pressed or released
//   sync                         answered "synced" once mutter has had every request before
//   set HEX                      the clipboard becomes the text (UTF-8, in hex); answered "set"
//                                once mutter has made the session the clipboard's owner
//   watch                        answered "text HEX" with the clipboard's text ("none" when it
//                                holds no text), then again at each new owner, until
//   unwatch                      answered "unwatched"
// It ends when the driver closes FD, or with 1 when mutter closes the session or goes away.
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hex_text.h"

namespace {

constexpr const char* remote_desktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* session_interface = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* screen_cast = "org.gnome.Mutter.ScreenCast";
constexpr const char* display_config = "org.gnome.Mutter.DisplayConfig";
// The text types, the most telling first, as the clipboard's owners offer them.
constexpr const char* text_types[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                      "TEXT", "STRING"};
// The evdev code of the left Shift, the keyless key that makes the session's keyboard.
constexpr unsigned left_shift = 42;
// A descriptor's watch: data, or its end.
constexpr auto readable = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR);

struct Remote {
    int driver = -1;
    GDBusConnection* bus = nullptr;
    GMainLoop* loop = nullptr;
    int status = 0;
    std::string session;  // The remote-desktop session's object path.
    std::string stream;   // The screen cast's stream, the pointer's frame.
    std::uint32_t node = 0;
    bool streaming = false;
    // The monitor: its connector and the size of its mode in pixels, the stream's size.
    std::string connector;
    int width = 0, height = 0;
    // The clipboard: the session's own text while it owns it, the owner's text types, and
    // whether the driver watches it; a read of another owner's text under way.
    std::string own_text;
    bool owner_is_session = false;
    std::vector<std::string> offered;
    bool watching = false;
    int reading = -1;
    std::string read_so_far;
};

void quit(Remote& remote, const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "mutter_remote: %s\n", why.c_str());
    remote.status = why.empty() ? 0 : 1;
    g_main_loop_quit(remote.loop);
}

bool tell(Remote& remote, const std::string& line) {
    if (::send(remote.driver, line.data(), line.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(line.size()))
        return true;
    quit(remote, "");
    return false;
}

// A method of mutter's, waited for; null after saying why it failed.
GVariant* call(Remote& remote, const char* name, const std::string& path, const char* interface,
               const char* method, GVariant* arguments, const char* reply_type = nullptr) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(remote.bus, name, path.c_str(), interface, method, arguments,
                                    reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply) {
        quit(remote, std::string(method) + ": " + error->message);
        g_error_free(error);
    }
    return reply;
}

void on_notified(GObject* source, GAsyncResult* result, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) return g_variant_unref(reply);
    quit(*remote, std::string("a request of the session failed: ") + error->message);
    g_error_free(error);
}

// A request of the session's that the helper does not wait for: mutter takes them in order, and
// a failure ends the helper.
void notify(Remote& remote, const char* method, GVariant* arguments) {
    g_dbus_connection_call(remote.bus, remote_desktop, remote.session.c_str(), session_interface,
                           method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           on_notified, &remote);
}

// The monitor's connector and the size of its current mode, from mutter's display state.
bool find_monitor(Remote& remote) {
    GVariant* state = call(remote, display_config, "/org/gnome/Mutter/DisplayConfig",
                           display_config, "GetCurrentState", nullptr,
                           "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})");
    if (!state) return false;
    GVariant* monitors = g_variant_get_child_value(state, 1);
    if (g_variant_n_children(monitors) > 0) {
        GVariant* monitor = g_variant_get_child_value(monitors, 0);
        const char* connector = nullptr;
        g_variant_get_child(monitor, 0, "(&ssss)", &connector, nullptr, nullptr, nullptr);
        remote.connector = connector;
        GVariant* modes = g_variant_get_child_value(monitor, 1);
        for (gsize n = 0; n < g_variant_n_children(modes); ++n) {
            GVariant* mode = g_variant_get_child_value(modes, n);
            gint32 width = 0, height = 0;
            GVariant* properties = nullptr;
            g_variant_get(mode, "(&siiddad@a{sv})", nullptr, &width, &height, nullptr, nullptr,
                          nullptr, &properties);
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
                remote.width = width;
                remote.height = height;
            }
            g_variant_unref(properties);
            g_variant_unref(mode);
        }
        g_variant_unref(modes);
        g_variant_unref(monitor);
    }
    g_variant_unref(monitors);
    g_variant_unref(state);
    if (remote.connector.empty() || !remote.width) {
        quit(remote, "mutter shows no monitor");
        return false;
    }
    return true;
}

void on_stream_added(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant* parameters, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    g_variant_get(parameters, "(u)", &remote->node);
    remote->streaming = true;
}

void on_closed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
               gpointer data) {
    quit(*static_cast<Remote*>(data), "mutter closed the session");
}

// The object path that a reply of "(o)" holds; the reply is let go.
std::string object_path(GVariant* reply) {
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    std::string held = path;
    g_variant_unref(reply);
    return held;
}

// The session and its screen cast, started; true once mutter named the stream's node.
bool start_session(Remote& remote) {
    GVariant* made = call(remote, remote_desktop, "/org/gnome/Mutter/RemoteDesktop", remote_desktop,
                          "CreateSession", nullptr, "(o)");
    if (!made) return false;
    remote.session = object_path(made);
    g_dbus_connection_signal_subscribe(remote.bus, remote_desktop, session_interface, "Closed",
                                       remote.session.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       on_closed, &remote, nullptr);
    GVariant* id = call(remote, remote_desktop, remote.session, "org.freedesktop.DBus.Properties",
                        "Get", g_variant_new("(ss)", session_interface, "SessionId"), "(v)");
    if (!id) return false;
    GVariant* id_value = nullptr;
    g_variant_get(id, "(v)", &id_value);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id", id_value);
    g_variant_unref(id);
    GVariant* cast = call(remote, screen_cast, "/org/gnome/Mutter/ScreenCast", screen_cast,
                          "CreateSession", g_variant_new("(a{sv})", &properties), "(o)");
    if (!cast) return false;
    const std::string cast_session = object_path(cast);
    // The driver's pictures leave the cursor out: it is mutter's, not the program's.
    GVariantBuilder record;
    g_variant_builder_init(&record, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&record, "{sv}", "cursor-mode", g_variant_new_uint32(0));
    GVariant* stream =
        call(remote, screen_cast, cast_session, "org.gnome.Mutter.ScreenCast.Session",
             "RecordMonitor", g_variant_new("(sa{sv})", remote.connector.c_str(), &record), "(o)");
    if (!stream) return false;
    remote.stream = object_path(stream);
    g_dbus_connection_signal_subscribe(remote.bus, screen_cast,
                                       "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                       remote.stream.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                       on_stream_added, &remote, nullptr);
    GVariant* started =
        call(remote, remote_desktop, remote.session, session_interface, "Start", nullptr);
    if (!started) return false;
    g_variant_unref(started);
    while (!remote.streaming && remote.status == 0) g_main_context_iteration(nullptr, TRUE);
    return remote.streaming;
}

// The clipboard's text for the driver: the session's own, or the owner's, read through a pipe
// that mutter hands over; "none" when the owner offers no text.
gboolean on_selection_data(gint fd, GIOCondition, gpointer data);

void report_clipboard(Remote& remote) {
    if (!remote.watching || remote.reading >= 0) return;
    if (remote.owner_is_session) {
        tell(remote, "text " + hex_text::hex_of(remote.own_text));
        return;
    }
    const char* type = nullptr;
    for (const char* each : text_types)
        for (const std::string& offered : remote.offered)
            if (!type && offered == each) type = each;
    if (!type) {
        tell(remote, "none");
        return;
    }
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        remote.bus, remote_desktop, remote.session.c_str(), session_interface, "SelectionRead",
        g_variant_new("(s)", type), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        &fds, nullptr, &error);
    if (!reply) {
        // The owner changed meanwhile: the next owner's news reports it.
        g_error_free(error);
        return;
    }
    gint32 index = 0;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    remote.reading = g_unix_fd_list_get(fds, index, nullptr);
    g_object_unref(fds);
    remote.read_so_far.clear();
    g_unix_fd_add(remote.reading, readable, on_selection_data, &remote);
}

gboolean on_selection_data(gint fd, GIOCondition, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    char bytes[4096];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    if (got > 0) {
        remote->read_so_far.append(bytes, static_cast<std::size_t>(got));
        return G_SOURCE_CONTINUE;
    }
    ::close(fd);
    remote->reading = -1;
    if (remote->watching) tell(*remote, "text " + hex_text::hex_of(remote->read_so_far));
    return G_SOURCE_REMOVE;
}

void on_owner_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                      GVariant* parameters, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    GVariant* options = g_variant_get_child_value(parameters, 0);
    gboolean own = FALSE;
    g_variant_lookup(options, "session-is-owner", "b", &own);
    remote->owner_is_session = own;
    remote->offered.clear();
    // mutter 43 sends the owner's types as a tuple of the list that its interface names.
    GVariant* types = g_variant_lookup_value(options, "mime-types", nullptr);
    if (types && g_variant_is_of_type(types, G_VARIANT_TYPE("(as)"))) {
        GVariant* list = g_variant_get_child_value(types, 0);
        g_variant_unref(types);
        types = list;
    }
    if (types && g_variant_is_of_type(types, G_VARIANT_TYPE_STRING_ARRAY)) {
        const gchar** each = g_variant_get_strv(types, nullptr);
        for (const gchar** type = each; *type; ++type) remote->offered.emplace_back(*type);
        g_free(each);
    }
    if (types) g_variant_unref(types);
    g_variant_unref(options);
    report_clipboard(*remote);
}

// mutter asks the clipboard's owner, the session, for its text on behalf of a paste.
void on_transfer(GDBusConnection*, const char*, const char*, const char*, const char*,
                 GVariant* parameters, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    const char* type = nullptr;
    guint32 serial = 0;
    g_variant_get(parameters, "(&su)", &type, &serial);
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        remote->bus, remote_desktop, remote->session.c_str(), session_interface, "SelectionWrite",
        g_variant_new("(u)", serial), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        &fds, nullptr, &error);
    bool written = false;
    if (reply) {
        gint32 index = 0;
        g_variant_get(reply, "(h)", &index);
        g_variant_unref(reply);
        const int fd = g_unix_fd_list_get(fds, index, nullptr);
        g_object_unref(fds);
        written = fd >= 0;
        for (std::size_t at = 0; written && at < remote->own_text.size();) {
            const ssize_t put =
                ::write(fd, remote->own_text.data() + at, remote->own_text.size() - at);
            written = put > 0;
            at += put > 0 ? static_cast<std::size_t>(put) : 0;
        }
        if (fd >= 0) ::close(fd);
    } else {
        g_error_free(error);
    }
    notify(*remote, "SelectionWriteDone", g_variant_new("(ub)", serial, written));
}

GVariant* text_offer() {
    GVariantBuilder types;
    g_variant_builder_init(&types, G_VARIANT_TYPE_STRING_ARRAY);
    for (const char* type : text_types) g_variant_builder_add(&types, "s", type);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "mime-types", g_variant_builder_end(&types));
    return g_variant_new("(a{sv})", &options);
}

// mutter answers a caller's methods in order: an answer means it has had every request before.
bool round_trip(Remote& remote) {
    GVariant* answer =
        call(remote, remote_desktop, remote.session, "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", session_interface, "SessionId"));
    if (answer) g_variant_unref(answer);
    return answer != nullptr;
}

// One line of the driver's; false for one it does not know.
bool handle(Remote& remote, const std::string& line) {
    std::istringstream words(line);
    std::string request;
    words >> request;
    if (request == "key" || request == "keysym") {
        std::uint32_t code = 0, down = 0;
        if (!(words >> code >> down)) return false;
        notify(remote, request == "key" ? "NotifyKeyboardKeycode" : "NotifyKeyboardKeysym",
               g_variant_new("(ub)", code, down != 0));
        return true;
    }
    if (request == "modifiers") return true;
    if (request == "move") {
        double x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height) || width <= 0 || height <= 0) return false;
        notify(remote, "NotifyPointerMotionAbsolute",
               g_variant_new("(sdd)", remote.stream.c_str(), x * remote.width / width,
                             y * remote.height / height));
        return true;
    }
    if (request == "button") {
        std::int32_t code = 0, down = 0;
        if (!(words >> code >> down)) return false;
        notify(remote, "NotifyPointerButton", g_variant_new("(ib)", code, down != 0));
        return true;
    }
    if (request == "sync") return round_trip(remote) && tell(remote, "synced");
    if (request == "set") {
        std::string hex;
        words >> hex;
        remote.own_text = hex_text::bytes_of(hex);
        GVariant* set = call(remote, remote_desktop, remote.session, session_interface,
                             "SetSelection", text_offer());
        if (!set) return true;
        g_variant_unref(set);
        return tell(remote, "set");
    }
    if (request == "watch") {
        remote.watching = true;
        report_clipboard(remote);
        return true;
    }
    if (request == "unwatch") {
        remote.watching = false;
        return tell(remote, "unwatched");
    }
    return false;
}

gboolean on_driver(gint fd, GIOCondition, gpointer data) {
    auto* remote = static_cast<Remote*>(data);
    char message[4096];
    const ssize_t got = ::recv(fd, message, sizeof message, 0);
    if (got <= 0) {
        quit(*remote, "");
        return G_SOURCE_REMOVE;
    }
    std::istringstream lines(std::string(message, static_cast<std::size_t>(got)));
    for (std::string line; std::getline(lines, line);) {
        if (!handle(*remote, line)) {
            quit(*remote, "cannot do \"" + line + "\"");
            return G_SOURCE_REMOVE;
        }
    }
    return G_SOURCE_CONTINUE;
}

void on_name_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
    ++*static_cast<int*>(data);
}

// Waits until mutter owns the names of the interfaces the helper uses.
void await_mutter(Remote& remote) {
    int appeared = 0;
    std::vector<guint> watches;
    for (const char* name : {remote_desktop, screen_cast, display_config})
        watches.push_back(
            g_bus_watch_name_on_connection(remote.bus, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                           on_name_appeared, nullptr, &appeared, nullptr));
    while (appeared < static_cast<int>(watches.size())) g_main_context_iteration(nullptr, TRUE);
    for (const guint watch : watches) g_bus_unwatch_name(watch);
}

void on_capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    *static_cast<std::uint32_t*>(data) = capabilities;
}

void on_seat_name(void*, wl_seat*, const char*) {}

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
    static const wl_seat_listener listener = {on_capabilities, on_seat_name};
    if (std::string_view(interface) != wl_seat_interface.name) return;
    auto* seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    wl_seat_add_listener(seat, &listener, data);
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

// The session's keyboard and pointer, in the seat before the program binds it. Headless, mutter's
// seat has neither until a session's first key or motion makes its device, and a window learns
// of the keyboard only then: the keys sent before it binds the new keyboard are lost. So a key
// that types nothing and a motion by nothing go first, and the helper waits until the seat
// tells its clients that it has both.
bool await_devices(Remote& remote) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        quit(remote, "no Wayland display of mutter's");
        return false;
    }
    static const wl_registry_listener listener = {on_global, on_global_remove};
    std::uint32_t capabilities = 0;
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &capabilities);
    notify(remote, "NotifyKeyboardKeycode", g_variant_new("(ub)", left_shift, TRUE));
    notify(remote, "NotifyKeyboardKeycode", g_variant_new("(ub)", left_shift, FALSE));
    notify(remote, "NotifyPointerMotionRelative", g_variant_new("(dd)", 0.0, 0.0));
    constexpr std::uint32_t both = WL_SEAT_CAPABILITY_KEYBOARD | WL_SEAT_CAPABILITY_POINTER;
    bool gone = wl_display_roundtrip(display) < 0;
    while (!gone && (capabilities & both) != both) gone = wl_display_dispatch(display) < 0;
    wl_display_disconnect(display);
    if (gone) quit(remote, "mutter's Wayland display went away");
    return !gone;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mutter_remote FD\n");
        return 2;
    }
    Remote remote;
    remote.driver = std::atoi(argv[1]);
    remote.loop = g_main_loop_new(nullptr, FALSE);
    GError* error = nullptr;
    remote.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!remote.bus) {
        std::fprintf(stderr, "mutter_remote: no session bus: %s\n", error->message);
        return 1;
    }
    // The session's connection ends the helper when it goes.
    g_dbus_connection_set_exit_on_close(remote.bus, TRUE);
    await_mutter(remote);
    if (!find_monitor(remote) || !start_session(remote)) return 1;
    g_dbus_connection_signal_subscribe(remote.bus, remote_desktop, session_interface,
                                       "SelectionOwnerChanged", remote.session.c_str(), nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed, &remote,
                                       nullptr);
    g_dbus_connection_signal_subscribe(remote.bus, remote_desktop, session_interface,
                                       "SelectionTransfer", remote.session.c_str(), nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_transfer, &remote, nullptr);
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE_VARDICT);
    GVariant* enabled = call(remote, remote_desktop, remote.session, session_interface,
                             "EnableClipboard", g_variant_new("(a{sv})", &none));
    if (!enabled) return 1;
    g_variant_unref(enabled);
    if (!await_devices(remote)) return 1;
    if (!round_trip(remote) || !tell(remote, "node " + std::to_string(remote.node)) ||
        !tell(remote, "ready"))
        return 1;
    g_unix_fd_add(remote.driver, readable, on_driver, &remote);
    if (remote.status == 0) g_main_loop_run(remote.loop);
    return remote.status;
}
