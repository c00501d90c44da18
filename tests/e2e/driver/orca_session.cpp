// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/orca_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <systemd/sd-bus.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace e2e {

namespace {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

Bus open_bus(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) throw std::runtime_error("no bus object");
    Bus owned(bus);
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0)
        throw std::runtime_error("the bus at " + address + " does not answer");
    return owned;
}

// The accessibility bus's address, which the session bus's activated launcher gives.
std::string accessibility_address(sd_bus* session) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                     "GetAddress", &error, &reply, "");
    std::string address;
    const char* got = nullptr;
    if (r >= 0 && sd_bus_message_read(reply, "s", &got) >= 0 && got) address = got;
    const std::string why = error.message ? error.message : "";
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    if (address.empty()) throw std::runtime_error("no accessibility bus: " + why);
    return address;
}

// Whether the registry has a keystroke listener (a reader's) now.
bool has_keystroke_listener(sd_bus* bus) {
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(
        bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry/deviceeventcontroller",
        "org.a11y.atspi.DeviceEventController", "GetKeystrokeListeners", nullptr, &reply, "");
    bool any = false;
    if (r >= 0 && sd_bus_message_enter_container(reply, 'a', "(souua(iisi)u(bbb))") >= 0)
        any = sd_bus_message_at_end(reply, false) == 0;
    sd_bus_message_unref(reply);
    return any;
}

}  // namespace

std::vector<Utterance> utterances_of(const std::string& log) {
    static const std::string mark = " - SPEECH OUTPUT: '";
    std::vector<Utterance> all;
    std::size_t at = 0;
    while ((at = log.find(mark, at)) != std::string::npos) {
        const std::size_t line_start =
            log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
        const std::string stamp = log.substr(line_start, at - line_start);
        Utterance one;
        int hours = 0, minutes = 0, seconds = 0;
        long micros = 0;
        if (std::sscanf(stamp.c_str(), "%d:%d:%d.%ld", &hours, &minutes, &seconds, &micros) == 4)
            one.at = ((hours * 60LL + minutes) * 60 + seconds) * 1'000'000LL + micros;
        // The text ends at the quote before the utterance's voice settings ("' {" or "'[").
        const std::size_t start = at + mark.size();
        std::size_t end = start;
        for (;;) {
            const std::size_t quote = log.find('\'', end);
            if (quote == std::string::npos) {
                end = log.size();
                break;
            }
            const std::size_t next = log.find_first_not_of(' ', quote + 1);
            if (next == std::string::npos || log[next] == '{' || log[next] == '[' ||
                log[next] == '\n') {
                end = quote;
                break;
            }
            end = quote + 1;
        }
        std::string text = log.substr(start, end - start);
        const std::size_t first = text.find_first_not_of(" \n");
        const std::size_t last = text.find_last_not_of(" \n");
        one.text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        all.push_back(std::move(one));
        at = end;
    }
    return all;
}

OrcaSession::OrcaSession(const std::string& display) : display_(display) {
    const std::filesystem::path runtime = folder_.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    int address_pipe[2];
    if (::pipe2(address_pipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category());
    ::fcntl(address_pipe[1], F_SETFD, 0);
    // The bus's activated services (the accessibility bus's launcher and through it the
    // registry) take its environment: the display among it.
    bus_ = Child({"dbus-daemon", "--session", "--nofork",
                  "--print-address=" + std::to_string(address_pipe[1])},
                 {"DISPLAY=" + display_, "GSETTINGS_BACKEND=memory",
                  "XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + folder_.path().string()},
                 "/", folder_.path() / "bus.log", address_pipe[1]);
    ::close(address_pipe[1]);
    std::string line;
    char c = 0;
    const auto deadline = deadline_after();
    while (line.empty() || line.back() != '\n') {
        if (!wait_readable({address_pipe[0], bus_.exit_fd()}, deadline) ||
            !readable_now(address_pipe[0]) || ::read(address_pipe[0], &c, 1) != 1)
            break;
        line += c;
    }
    ::close(address_pipe[0]);
    if (line.size() < 2) throw std::runtime_error("no session bus started");
    address_ = line.substr(0, line.size() - 1);
}

OrcaSession::~OrcaSession() {
    if (reader_.joinable()) stop_reader();
    // E2E_READER_LOGS names a folder that keeps each run's log, to read what Orca did.
    if (const char* keep = std::getenv("E2E_READER_LOGS")) {
        const std::string file = std::string(keep) + "/" + std::to_string(::getpid()) + ".log";
        std::FILE* out = std::fopen(file.c_str(), "w");
        if (out) {
            std::fwrite(log_.data(), 1, log_.size(), out);
            std::fclose(out);
        }
    }
    bus_.terminate();
}

std::vector<std::string> OrcaSession::environment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "AT_SPI_BUS_ADDRESS",
            "GSETTINGS_BACKEND=memory"};
}

void OrcaSession::set_accessibility(bool on) {
    Bus session = open_bus(address_);
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        const int r = sd_bus_set_property(session.get(), "org.a11y.Bus", "/org/a11y/bus",
                                          "org.a11y.Status", property, &error, "b", on ? 1 : 0);
        const std::string why = error.message ? error.message : "";
        sd_bus_error_free(&error);
        if (r < 0) throw std::runtime_error(std::string("cannot set ") + property + ": " + why);
    }
}

void OrcaSession::start_reader() {
    const std::filesystem::path home = folder_.path();
    // Orca ends any other Orca of its user's, as a desktop runs one: every session on this
    // machine waits its turn, whichever test run it belongs to.
    const std::filesystem::path lock =
        std::filesystem::temp_directory_path() /
        ("personal-page-orca-" + std::to_string(::geteuid()) + ".lock");
    reader_lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (reader_lock_ < 0 || ::flock(reader_lock_, LOCK_EX) != 0)
        throw std::system_error(errno, std::generic_category(), "the reader's turn");
    // The log's terminal, raw, so that every byte Orca writes comes through as it is.
    log_terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (log_terminal_ < 0 || ::grantpt(log_terminal_) != 0 || ::unlockpt(log_terminal_) != 0)
        throw std::system_error(errno, std::generic_category(), "no pseudo-terminal");
    const std::string log_path = ::ptsname(log_terminal_);
    log_writer_ = ::open(log_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (log_writer_ < 0 || ::tcgetattr(log_writer_, &raw) != 0)
        throw std::system_error(errno, std::generic_category(), "the log's terminal");
    ::cfmakeraw(&raw);
    ::tcsetattr(log_writer_, TCSANOW, &raw);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
        log_ended_ = false;
        heard_ = 0;
    }
    // Orca ends any other reader of its user's that runs, as a desktop has one: the tests that
    // run it take turns (their suite's lock).
    orca_ = Child(
        // Its standard output joins its standard error, which a failure shows.
        {"/bin/sh", "-c", "exec \"$0\" \"$@\" >&2", "orca", "--debug-file=" + log_path},
        {"DISPLAY=" + display_, "DBUS_SESSION_BUS_ADDRESS=" + address_, "AT_SPI_BUS_ADDRESS",
         "GSETTINGS_BACKEND=memory", "HOME=" + home.string(),
         "XDG_CONFIG_HOME=" + (home / "config").string(),
         "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
         "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "WAYLAND_DISPLAY"},
        home, home / "orca.stderr");
    reader_ = std::thread([this] { read_log(); });
    await_listener();
}

void OrcaSession::await_listener() {
    // The registry says so when a reader's keystroke listener comes; one there already counts.
    Bus session = open_bus(address_);
    Bus bus = open_bus(accessibility_address(session.get()));
    bool heard = false;
    sd_bus_match_signal(
        bus.get(), nullptr, nullptr, nullptr, "org.a11y.atspi.DeviceEventListener",
        "KeystrokeListenerRegistered",
        [](sd_bus_message*, void* data, sd_bus_error*) {
            *static_cast<bool*>(data) = true;
            return 0;
        },
        &heard);
    heard = heard || has_keystroke_listener(bus.get());
    const auto deadline = deadline_after();
    while (!heard) {
        if (sd_bus_process(bus.get(), nullptr) > 0) continue;
        if (!wait_readable({sd_bus_get_fd(bus.get()), orca_.exit_fd()}, deadline) ||
            readable_now(orca_.exit_fd()))
            throw std::runtime_error("Orca never listened to the keys; it said: " +
                                     read_file(folder_.path() / "orca.stderr"));
    }
}

void OrcaSession::read_log() {
    // Everything Orca writes, until it has ended and its last lines are in.
    const int ended = orca_.exit_fd();
    char chunk[65536];
    for (;;) {
        pollfd fds[2] = {{log_terminal_, POLLIN, 0}, {ended, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::read(log_terminal_, chunk, sizeof chunk);
            if (got > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                log_.append(chunk, static_cast<std::size_t>(got));
                grown_.notify_all();
                continue;
            }
        }
        if (fds[1].revents & POLLIN) {
            // What is left in the terminal came before the end.
            ::fcntl(log_terminal_, F_SETFL, O_NONBLOCK);
            ssize_t got = 0;
            while ((got = ::read(log_terminal_, chunk, sizeof chunk)) > 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                log_.append(chunk, static_cast<std::size_t>(got));
            }
            break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    log_ended_ = true;
    grown_.notify_all();
}

std::string OrcaSession::await_said(const std::string& part, bool whole) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const std::vector<Utterance> all = utterances_of(log_);
        for (std::size_t n = heard_; n < all.size(); ++n)
            if (whole ? all[n].text == part : all[n].text.find(part) != std::string::npos) {
                heard_ = n + 1;
                return {};
            }
        if (log_ended_ || grown_.wait_until(lock, deadline) == std::cv_status::timeout) {
            std::string since = "\"" + part + "\" was not said; since the last: ";
            for (std::size_t n = heard_; n < all.size(); ++n) since += "\n  " + all[n].text;
            return since;
        }
    }
}

std::vector<Utterance> OrcaSession::said() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return utterances_of(log_);
}

std::string OrcaSession::all_said() const {
    std::string out;
    for (const Utterance& one : said()) out += one.text + "\n";
    return out;
}

void OrcaSession::stop_reader() {
    if (orca_.pid() > 0 && orca_.running()) ::kill(orca_.pid(), SIGINT);
    // A reader that does not end within the patience is made to.
    if (!orca_.wait_exit()) {
        ::kill(orca_.pid(), SIGKILL);
        orca_.wait_exit();
    }
    if (reader_.joinable()) reader_.join();
    for (int* fd : {&log_terminal_, &log_writer_, &reader_lock_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace e2e
