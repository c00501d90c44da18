// SPDX-License-Identifier: GPL-2.0-or-later
// The system's keyboard layout as GNOME's compositor learns it: without GNOME's shell, mutter
// takes its keymap from systemd's locale service (org.freedesktop.locale1 on the system bus),
// and falls back to "us" when there is none. No systemd runs here, so the driver's run has a
// bus of its own for mutter's system bus, and this helper answers there in the locale service's
// name with the run's layout.
//   locale_service FD LAYOUT
// owns the name on the bus of DBUS_SESSION_BUS_ADDRESS, answers for the keyboard's properties
// (X11Layout LAYOUT, X11Model pc105, no variant or options), and sends "ready" on FD (a
// sequenced-packet socket) once the name is its own. It ends when the driver closes FD.
#include <gio/gio.h>
#include <glib-unix.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* locale_xml = R"(<node>
  <interface name="org.freedesktop.locale1">
    <property name="X11Layout" type="s" access="read"/>
    <property name="X11Model" type="s" access="read"/>
    <property name="X11Variant" type="s" access="read"/>
    <property name="X11Options" type="s" access="read"/>
  </interface>
</node>)";

struct Service {
    int driver = -1;
    std::string layout;
    GMainLoop* loop = nullptr;
    int status = 0;
};

GVariant* on_property(GDBusConnection*, const char*, const char*, const char*, const char* property,
                      GError**, gpointer data) {
    const auto* service = static_cast<Service*>(data);
    const std::string_view name = property;
    if (name == "X11Layout") return g_variant_new_string(service->layout.c_str());
    if (name == "X11Model") return g_variant_new_string("pc105");
    return g_variant_new_string("");
}

void on_acquired(GDBusConnection*, const char*, gpointer data) {
    auto* service = static_cast<Service*>(data);
    constexpr std::string_view ready = "ready";
    if (::send(service->driver, ready.data(), ready.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(ready.size()))
        g_main_loop_quit(service->loop);
}

void on_lost(GDBusConnection*, const char*, gpointer data) {
    auto* service = static_cast<Service*>(data);
    std::fprintf(stderr, "locale_service: the name is another's\n");
    service->status = 1;
    g_main_loop_quit(service->loop);
}

gboolean on_driver(gint fd, GIOCondition, gpointer data) {
    char byte = 0;
    if (::recv(fd, &byte, 1, 0) > 0) return G_SOURCE_CONTINUE;
    g_main_loop_quit(static_cast<Service*>(data)->loop);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: locale_service FD LAYOUT\n");
        return 2;
    }
    Service service;
    service.driver = std::atoi(argv[1]);
    service.layout = argv[2];
    service.loop = g_main_loop_new(nullptr, FALSE);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "locale_service: no bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(locale_xml, nullptr);
    static const GDBusInterfaceVTable vtable = {nullptr, on_property, nullptr, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/locale1", node->interfaces[0], &vtable,
                                      &service, nullptr, nullptr);
    g_bus_own_name_on_connection(bus, "org.freedesktop.locale1", G_BUS_NAME_OWNER_FLAGS_NONE,
                                 on_acquired, on_lost, &service, nullptr);
    g_unix_fd_add(service.driver, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                  on_driver, &service);
    g_main_loop_run(service.loop);
    return service.status;
}
