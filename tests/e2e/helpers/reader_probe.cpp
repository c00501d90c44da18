// SPDX-License-Identifier: GPL-2.0-or-later
// A screen reader's view of the program, as libatspi gives it to readers: the tests' probe.
// It reads commands from standard input and writes one line an answer or an event:
//   enable | disable        the desktop's IsEnabled, on the session bus  -> "enabled"/"disabled"
//   await-app               waits until the program is on the bus        -> "app"
//   await-gone              waits until it has left                      -> "gone"
//   tree                    the program's objects, one line each, then   -> "end"
//   press NAME              the "click" action of the push button NAME   -> "pressed"/"no button"
// and, as readers hear them, every event of the program's objects:
//   event TYPE DETAIL1 DETAIL2 DATA ROLE NAME
// where texts are written with \n for a line feed and \\ for a backslash.
#include <atspi/atspi.h>
#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr const char* program_name = "Personal Page";

std::string escaped(const char* text) {
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n')
            out += "\\n";
        else if (*c == '\\')
            out += "\\\\";
        else
            out += *c;
    }
    return out;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string role_of(AtspiAccessible* accessible) {
    gchar* name = atspi_accessible_get_role_name(accessible, nullptr);
    std::string role = name ? name : "?";
    g_free(name);
    return role;
}

std::string name_of(AtspiAccessible* accessible) {
    gchar* name = atspi_accessible_get_name(accessible, nullptr);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

AtspiAccessible* find_program() {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    AtspiAccessible* found = nullptr;
    for (gint n = 0; n < count && !found; ++n) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, n, nullptr);
        if (app && name_of(app) == program_name)
            found = app;
        else if (app)
            g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

std::string states_of(AtspiAccessible* accessible) {
    AtspiStateSet* set = atspi_accessible_get_state_set(accessible);
    GArray* states = atspi_state_set_get_states(set);
    std::string out;
    for (guint n = 0; n < states->len; ++n) {
        const auto state = g_array_index(states, AtspiStateType, n);
        GEnumClass* type = static_cast<GEnumClass*>(g_type_class_ref(atspi_state_type_get_type()));
        GEnumValue* value = g_enum_get_value(type, state);
        if (!out.empty()) out += ",";
        out += value ? value->value_nick : "?";
        g_type_class_unref(type);
    }
    g_array_free(states, TRUE);
    g_object_unref(set);
    return out.empty() ? "-" : out;
}

void dump(AtspiAccessible* accessible, int depth) {
    std::string line = "node " + std::to_string(depth) + " " + role_of(accessible) + " \"" +
                       escaped(name_of(accessible).c_str()) + "\" " + states_of(accessible);
    if (AtspiText* text = atspi_accessible_get_text_iface(accessible)) {
        const gint count = atspi_text_get_character_count(text, nullptr);
        gchar* all = atspi_text_get_text(text, 0, count, nullptr);
        line += " text=\"" + escaped(all) +
                "\" caret=" + std::to_string(atspi_text_get_caret_offset(text, nullptr));
        g_free(all);
        g_object_unref(text);
    }
    say(line);
    const gint count = atspi_accessible_get_child_count(accessible, nullptr);
    for (gint n = 0; n < count; ++n) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, n, nullptr)) {
            dump(child, depth + 1);
            g_object_unref(child);
        }
    }
}

AtspiAccessible* find_button(AtspiAccessible* accessible, const std::string& name) {
    if (role_of(accessible) == "push button" && name_of(accessible) == name)
        return static_cast<AtspiAccessible*>(g_object_ref(accessible));
    const gint count = atspi_accessible_get_child_count(accessible, nullptr);
    for (gint n = 0; n < count; ++n) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, n, nullptr);
        if (!child) continue;
        AtspiAccessible* found = find_button(child, name);
        g_object_unref(child);
        if (found) return found;
    }
    return nullptr;
}

bool set_enabled(bool enabled) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* result = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(enabled)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    g_object_unref(bus);
    if (!result) return false;
    g_variant_unref(result);
    return true;
}

// What a command waits for, looked at again after each event.
std::function<bool()> awaited;
const char* awaited_answer = nullptr;

// libatspi's calls wait for their replies in a main loop of their own, where the next events
// come in: a look that an event starts while another is under way is done once that one is
// over, so that the answer is given once.
bool looking = false;
bool look_asked = false;

void look_again() {
    if (looking) {
        look_asked = true;
        return;
    }
    looking = true;
    do {
        look_asked = false;
        if (awaited && awaited()) {
            awaited = nullptr;
            say(awaited_answer);
        }
    } while (look_asked && awaited);
    looking = false;
}

void on_event(AtspiEvent* event, void*) {
    AtspiAccessible* source = event->source;
    AtspiAccessible* app = source ? atspi_accessible_get_application(source, nullptr) : nullptr;
    const bool ours = app && name_of(app) == program_name;
    if (app) g_object_unref(app);
    if (ours) {
        std::string data;
        if (G_VALUE_HOLDS_STRING(&event->any_data))
            data = escaped(g_value_get_string(&event->any_data));
        say("event " + std::string(event->type) + " " + std::to_string(event->detail1) + " " +
            std::to_string(event->detail2) + " \"" + data + "\" " + role_of(source) + " \"" +
            escaped(name_of(source).c_str()) + "\"");
    }
    look_again();
}

void command(const std::string& line) {
    if (line == "enable" || line == "disable") {
        say(set_enabled(line == "enable") ? line + "d" : "failed");
    } else if (line == "await-app" || line == "await-gone") {
        const bool present = line == "await-app";
        awaited = [present] {
            AtspiAccessible* app = find_program();
            if (app) g_object_unref(app);
            return (app != nullptr) == present;
        };
        awaited_answer = present ? "app" : "gone";
        look_again();
    } else if (line == "tree") {
        if (AtspiAccessible* app = find_program()) {
            dump(app, 0);
            g_object_unref(app);
        }
        say("end");
    } else if (line.rfind("press ", 0) == 0) {
        AtspiAccessible* app = find_program();
        AtspiAccessible* button = app ? find_button(app, line.substr(6)) : nullptr;
        if (app) g_object_unref(app);
        AtspiAction* action = button ? atspi_accessible_get_action_iface(button) : nullptr;
        const bool pressed = action && atspi_action_do_action(action, 0, nullptr);
        if (action) g_object_unref(action);
        if (button) g_object_unref(button);
        say(pressed ? "pressed" : "no button");
    } else {
        say("unknown " + line);
    }
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer loop) {
    gchar* text = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &text, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return FALSE;
    }
    std::string line = text ? text : "";
    g_free(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) command(line);
    return TRUE;
}

}  // namespace

int main() {
    if (atspi_init() < 0) {
        say("no bus");
        return 1;
    }
    AtspiEventListener* listener = atspi_event_listener_new(&on_event, nullptr, nullptr);
    for (const char* type :
         {"object:text-changed", "object:text-caret-moved", "object:state-changed:focused",
          "object:children-changed", "window:activate", "window:deactivate"})
        atspi_event_listener_register(listener, type, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &on_input, loop);
    say("ready");
    g_main_loop_run(loop);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    g_object_unref(listener);
    return 0;
}
