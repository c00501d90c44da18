// SPDX-License-Identifier: GPL-2.0-or-later
// The buses a reader is reached on, spoken with sd-bus.
#include "console/hosts/linux/atspi_bus.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace console::linux_hosts::atspi {

namespace {

constexpr const char* root_path = "/org/a11y/atspi/accessible/root";

}  // namespace

Bus::Bus(Events events) : events_(std::move(events)), desktop_path_(null_path) {
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) {
        address_ = address;
        from_environment_ = true;
    }
    // The desktop says on the session bus whether a reader wants the program's objects.
    if (sd_bus_open_user(&session_) < 0) {
        session_ = nullptr;
        // Told the bus by the environment and no desktop to ask: a reader's own session.
        if (address_) follow_status(true);
        return;
    }
    sd_bus_match_signal_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged",
                              &Bus::on_status_changed, nullptr, this);
    sd_bus_call_method_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                             "org.freedesktop.DBus.Properties", "GetAll", &Bus::on_status, this,
                             "s", "org.a11y.Status");
}

Bus::~Bus() {
    // Going: nobody is told any more.
    events_ = {};
    disconnect();
    if (session_) sd_bus_close_unref(session_);
}

void Bus::read_status(sd_bus_message* properties) {
    // a{sv}: IsEnabled and ScreenReaderEnabled, among others.
    std::optional<bool> is_enabled, reader;
    if (sd_bus_message_enter_container(properties, 'a', "{sv}") < 0) return;
    while (sd_bus_message_enter_container(properties, 'e', "sv") > 0) {
        const char* name = nullptr;
        sd_bus_message_read(properties, "s", &name);
        const std::string_view key = name ? name : "";
        int value = 0;
        if ((key == "IsEnabled" || key == "ScreenReaderEnabled") &&
            sd_bus_message_read(properties, "v", "b", &value) >= 0) {
            (key == "IsEnabled" ? is_enabled : reader) = value != 0;
        } else {
            sd_bus_message_skip(properties, "v");
        }
        sd_bus_message_exit_container(properties);
    }
    sd_bus_message_exit_container(properties);
    if (is_enabled || reader) follow_status(is_enabled.value_or(false) || reader.value_or(false));
}

int Bus::on_status(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* self = static_cast<Bus*>(data);
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        // No desktop bus service to ask: an address from the environment still serves.
        if (self->from_environment_) self->follow_status(true);
        return 0;
    }
    self->read_status(reply);
    return 0;
}

int Bus::on_status_changed(sd_bus_message* message, void* data, sd_bus_error*) {
    auto* self = static_cast<Bus*>(data);
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0 || !interface ||
        std::string_view(interface) != "org.a11y.Status")
        return 0;
    self->read_status(message);
    return 0;
}

void Bus::follow_status(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        disconnect();
        return;
    }
    if (a11y_) return;
    if (address_) {
        connect();
        return;
    }
    if (asking_address_ || !session_) return;
    asking_address_ = true;
    sd_bus_call_method_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                             "GetAddress", &Bus::on_address, this, "");
}

int Bus::on_address(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* self = static_cast<Bus*>(data);
    self->asking_address_ = false;
    const char* address = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "s", &address) < 0 || !address || !*address)
        return 0;
    self->address_ = address;
    if (self->enabled_) self->connect();
    return 0;
}

void Bus::connect() {
    if (a11y_ || !address_) return;
    if (sd_bus_new(&a11y_) < 0) {
        a11y_ = nullptr;
        return;
    }
    if (sd_bus_set_address(a11y_, address_->c_str()) < 0 || sd_bus_set_bus_client(a11y_, 1) < 0 ||
        sd_bus_start(a11y_) < 0) {
        sd_bus_close_unref(a11y_);
        a11y_ = nullptr;
        return;
    }
    if (events_.connected) events_.connected(a11y_);
    embed_when_ready();
}

void Bus::embed_when_ready() {
    // The registry is told of the program once the bus has given it its name.
    if (!a11y_ || embedding_ || embedded_ || sd_bus_is_ready(a11y_) <= 0) return;
    const char* name = nullptr;
    if (sd_bus_get_unique_name(a11y_, &name) < 0 || !name) return;
    embedding_ = true;
    sd_bus_call_method_async(a11y_, nullptr, "org.a11y.atspi.Registry", root_path,
                             "org.a11y.atspi.Socket", "Embed", &Bus::on_embedded, this, "(so)",
                             name, root_path);
}

int Bus::on_embedded(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* self = static_cast<Bus*>(data);
    self->embedding_ = false;
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "(so)", &name, &path) < 0)
        return 0;
    self->desktop_name_ = name ? name : "";
    self->desktop_path_ = path ? path : null_path;
    self->embedded_ = true;
    if (self->events_.registered) self->events_.registered();
    return 0;
}

void Bus::disconnect() {
    if (!a11y_) return;
    const bool was_registered = embedded_;
    // The keys' calls go with the bus, unanswered.
    sd_bus_close_unref(a11y_);
    a11y_ = nullptr;
    key_calls_.clear();
    embedded_ = false;
    embedding_ = false;
    if (was_registered && events_.unregistered) events_.unregistered();
}

void Bus::tell_key(std::uint64_t id, const DeviceEvent& event) {
    int r = -1;
    if (embedded_) {
        sd_bus_message* call = nullptr;
        r = sd_bus_message_new_method_call(a11y_, &call, "org.a11y.atspi.Registry",
                                           "/org/a11y/atspi/registry/deviceeventcontroller",
                                           "org.a11y.atspi.DeviceEventController",
                                           "NotifyListenersSync");
        // The registry takes the device event as the toolkits send it: its keysym, code,
        // modifiers and time as signed numbers.
        if (r >= 0)
            r = sd_bus_message_append(call, "(uiiiisb)", event.pressed ? 0u : 1u, event.keysym,
                                      event.keycode, event.modifiers, event.time,
                                      event.text.c_str(), event.is_text ? 1 : 0);
        if (r >= 0) {
            KeyCall& pending = key_calls_.emplace_back(KeyCall{this, id});
            r = sd_bus_call_async(
                a11y_, nullptr, call, &Bus::on_key_answer, &pending,
                std::chrono::duration_cast<std::chrono::microseconds>(key_patience).count());
            if (r < 0) key_calls_.pop_back();
        }
        sd_bus_message_unref(call);
    }
    if (r < 0 && events_.key_answered) events_.key_answered(id, RegistryReply::passed);
}

int Bus::on_key_answer(sd_bus_message* reply, void* data, sd_bus_error*) {
    auto* pending = static_cast<KeyCall*>(data);
    Bus* self = pending->bus;
    const std::uint64_t id = pending->id;
    self->key_calls_.remove_if([pending](const KeyCall& call) { return &call == pending; });
    RegistryReply answer = RegistryReply::passed;
    if (sd_bus_message_is_method_error(reply, SD_BUS_ERROR_NO_REPLY) ||
        sd_bus_message_is_method_error(reply, SD_BUS_ERROR_TIMEOUT)) {
        answer = RegistryReply::silent;
    } else if (!sd_bus_message_is_method_error(reply, nullptr)) {
        int consumed = 0;
        if (sd_bus_message_read(reply, "b", &consumed) >= 0 && consumed)
            answer = RegistryReply::consumed;
    }
    if (self->events_.key_answered) self->events_.key_answered(id, answer);
    return 0;
}

std::size_t Bus::watch(std::span<pollfd> into) const {
    std::size_t count = 0;
    for (sd_bus* bus : {session_, a11y_}) {
        if (!bus || count == into.size()) continue;
        const int fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        into[count++] = {fd, static_cast<short>(events < 0 ? 0 : events), 0};
    }
    return count;
}

void Bus::handle() {
    // Each bus does what came or what its timeouts ask; a bus that broke is let go.
    for (sd_bus** bus : {&session_, &a11y_}) {
        while (*bus) {
            const int r = sd_bus_process(*bus, nullptr);
            if (r > 0) continue;
            if (r < 0) {
                if (*bus == a11y_) {
                    disconnect();
                } else {
                    sd_bus_close_unref(session_);
                    session_ = nullptr;
                }
            }
            break;
        }
    }
    embed_when_ready();
}

std::optional<std::chrono::nanoseconds> Bus::timeout() const {
    std::optional<std::chrono::nanoseconds> soonest;
    for (sd_bus* bus : {session_, a11y_}) {
        std::uint64_t at_usec = 0;
        if (!bus || sd_bus_get_timeout(bus, &at_usec) < 0 || at_usec == UINT64_MAX) continue;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t now_usec = now.tv_sec * 1'000'000LL + now.tv_nsec / 1000;
        const auto left = std::chrono::microseconds(
            std::max<std::int64_t>(0, static_cast<std::int64_t>(at_usec) - now_usec));
        if (!soonest || left < *soonest) soonest = left;
    }
    return soonest;
}

}  // namespace console::linux_hosts::atspi
