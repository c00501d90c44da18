// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/atspi_signals.h"

#include <systemd/sd-bus.h>

#include "console/model/screen_text.h"

namespace console::linux_hosts::atspi {

namespace {

constexpr const char* object_events = "org.a11y.atspi.Event.Object";
constexpr const char* window_events = "org.a11y.atspi.Event.Window";

// One event as AT-SPI sends them: its kind, two details, a value (a string or a number) and
// no properties.
void send(sd_bus* bus, const std::string& path, const char* interface, const char* member,
          const char* kind, int detail1, int detail2, const char* text, int number = 0) {
    if (!bus) return;
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(bus, &signal, path.c_str(), interface, member) < 0) return;
    sd_bus_message_append(signal, "sii", kind, detail1, detail2);
    if (text)
        sd_bus_message_append(signal, "v", "s", text);
    else
        sd_bus_message_append(signal, "v", "i", number);
    sd_bus_message_open_container(signal, 'a', "{sv}");
    sd_bus_message_close_container(signal);
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
}

const std::string terminal = path_of({Kind::terminal});

}  // namespace

void send_text_changed(sd_bus* bus, const char* kind, std::size_t at, std::u32string_view text) {
    if (text.empty()) return;
    const std::string bytes = utf8_of(text);
    send(bus, terminal, object_events, "TextChanged", kind, static_cast<int>(at),
         static_cast<int>(text.size()), bytes.c_str());
}

void send_caret_moved(sd_bus* bus, std::size_t caret) {
    send(bus, terminal, object_events, "TextCaretMoved", "", static_cast<int>(caret), 0, nullptr);
}

void send_state_changed(sd_bus* bus, Object object, const char* state, bool on) {
    send(bus, path_of(object), object_events, "StateChanged", state, on ? 1 : 0, 0, nullptr);
}

void send_window(sd_bus* bus, Object window, bool active, const std::string& title) {
    send(bus, path_of(window), window_events, active ? "Activate" : "Deactivate", "", 0, 0,
         title.c_str());
}

void send_children_changed(sd_bus* bus, const char* kind, int index, Object child) {
    if (!bus) return;
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(bus, &signal, path_of({Kind::application}).c_str(), object_events,
                                  "ChildrenChanged") < 0)
        return;
    const char* name = nullptr;
    sd_bus_get_unique_name(bus, &name);
    sd_bus_message_append(signal, "sii", kind, index, 0);
    sd_bus_message_append(signal, "v", "(so)", name ? name : "", path_of(child).c_str());
    sd_bus_message_open_container(signal, 'a', "{sv}");
    sd_bus_message_close_container(signal);
    sd_bus_send(bus, signal, nullptr);
    sd_bus_message_unref(signal);
}

}  // namespace console::linux_hosts::atspi
