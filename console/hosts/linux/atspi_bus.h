// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>

#include "console/hosts/linux/key_hand_over.h"

namespace console::linux_hosts::atspi {

// The buses a screen reader is reached on, followed without ever waiting in the window
// thread: the session bus says whether the desktop wants assistive tools (org.a11y.Status's
// IsEnabled and ScreenReaderEnabled, as they change) and where the accessibility bus is; while
// it wants them the program connects there, puts its objects on it and embeds itself with the
// registry. A bus that is missing, silent or broken leaves the program as it is.
class Bus {
public:
    struct Events {
        // Connected to the accessibility bus: the objects go onto it now.
        std::function<void(sd_bus* bus)> connected;
        // The registry took the program in: readers find it, and hear its events from now on.
        std::function<void()> registered;
        // The program left the accessibility bus (the desktop turned readers off, the bus broke).
        std::function<void()> unregistered;
        // The registry answered a key told with tell_key.
        std::function<void(std::uint64_t id, RegistryReply reply)> key_answered;
    };
    // How long the registry may take to answer a key before it goes on without its answer: a
    // reader answers in milliseconds, and a person notices a second.
    static constexpr std::chrono::seconds key_patience{1};
    explicit Bus(Events events);
    ~Bus();
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // The window thread's poll: the buses' descriptors (at most two), what became of them, and
    // when they want to be looked at again.
    std::size_t watch(std::span<pollfd> into) const;
    void handle();
    std::optional<std::chrono::nanoseconds> timeout() const;

    // The accessibility bus while the program is registered on it; null otherwise.
    sd_bus* registered_bus() const { return embedded_ ? a11y_ : nullptr; }
    bool registered() const { return embedded_; }
    // Connected to the accessibility bus, registered or not yet.
    bool connected() const { return a11y_ != nullptr; }
    // Tells the registry's device event controller of a key press or release, as every toolkit
    // does before acting on it; the answer comes through Events::key_answered, at once when it
    // cannot be asked.
    void tell_key(std::uint64_t id, const DeviceEvent& event);

    // The desktop, the application's parent, as the registry named it.
    const std::string& desktop_name() const { return desktop_name_; }
    const std::string& desktop_path() const { return desktop_path_; }

private:
    void follow_status(bool enabled);
    void connect();
    void disconnect();
    void embed_when_ready();
    void read_status(sd_bus_message* properties);
    static int on_status(sd_bus_message* reply, void* data, sd_bus_error*);
    static int on_status_changed(sd_bus_message* message, void* data, sd_bus_error*);
    static int on_address(sd_bus_message* reply, void* data, sd_bus_error*);
    static int on_embedded(sd_bus_message* reply, void* data, sd_bus_error*);
    static int on_key_answer(sd_bus_message* reply, void* data, sd_bus_error*);

    // A key told to the registry whose answer has not come.
    struct KeyCall {
        Bus* bus = nullptr;
        std::uint64_t id = 0;
    };

    Events events_;
    sd_bus* session_ = nullptr;
    sd_bus* a11y_ = nullptr;
    std::optional<std::string> address_;
    bool from_environment_ = false;
    bool enabled_ = false;
    bool asking_address_ = false;
    bool embedding_ = false;
    bool embedded_ = false;
    std::string desktop_name_;
    std::string desktop_path_;
    std::list<KeyCall> key_calls_;
};

// The path that names no object.
constexpr const char* null_path = "/org/a11y/atspi/null";

}  // namespace console::linux_hosts::atspi
