// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/reader_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tests/e2e/driver/users.h"

extern char** environ;

namespace e2e {

ReaderSession::ReaderSession(RunUser user) : own_bus_(std::in_place, user), bus_(*own_bus_) {
    start_probe();
}

ReaderSession::ReaderSession(const SessionBus& bus) : bus_(bus) {
    start_probe();
}

void ReaderSession::start_probe() {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category());
    // This process's environment with the session's settings instead of its own (a name
    // alone removes it): the accessibility bus's socket is in the session's runtime folder.
    std::vector<std::string> settings = environment();
    settings.push_back("XDG_RUNTIME_DIR=" + bus_.runtime().string());
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        if (std::none_of(settings.begin(), settings.end(), [&](const std::string& setting) {
                return name_of(setting) == name_of(*entry);
            }))
            env.emplace_back(*entry);
    for (const std::string& setting : settings)
        if (setting.find('=') != std::string::npos) env.push_back(setting);
    std::vector<char*> env_pointers;
    for (std::string& setting : env) env_pointers.push_back(setting.data());
    env_pointers.push_back(nullptr);
    std::vector<std::string> command = as_user(bus_.user(), {READER_PROBE});
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    probe_ = ::fork();
    if (probe_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (probe_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execvpe(argv[0], argv.data(), env_pointers.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_probe_ = in[1];
    from_probe_ = out[0];
    if (next_line(deadline_after(), -1) != "ready")
        throw std::runtime_error("the probe did not start");
}

ReaderSession::~ReaderSession() {
    if (to_probe_ >= 0) ::close(to_probe_);
    if (from_probe_ >= 0) ::close(from_probe_);
    if (probe_ > 0) {
        ::kill(probe_, SIGTERM);
        ::waitpid(probe_, nullptr, 0);
    }
}

std::vector<std::string> ReaderSession::environment() const {
    std::vector<std::string> settings = bus_.environment();
    settings.insert(settings.end(), {"AT_SPI_BUS_ADDRESS", "GSETTINGS_BACKEND=memory"});
    return settings;
}

std::optional<std::string> ReaderSession::next_line(Clock::time_point deadline, int ends) {
    return read_line(from_probe_, buffer_, deadline, ends);
}

std::string ReaderSession::ask(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(to_probe_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {};
    const auto deadline = deadline_after();
    while (const std::optional<std::string> answer = next_line(deadline, -1)) {
        if (answer->rfind("event ", 0) == 0) {
            events_.push_back(*answer);
            continue;
        }
        return *answer;
    }
    return {};
}

std::vector<std::string> ReaderSession::tree() {
    std::vector<std::string> nodes;
    std::string line = ask("tree");
    const auto deadline = deadline_after();
    while (line != "end" && !line.empty()) {
        nodes.push_back(line);
        std::optional<std::string> next;
        while ((next = next_line(deadline, -1)) && next->rfind("event ", 0) == 0)
            events_.push_back(*next);
        line = next.value_or("");
    }
    return nodes;
}

std::string ReaderSession::await_event(const std::string& part, int ends) {
    for (;;) {
        while (!events_.empty()) {
            std::string event = events_.front();
            events_.erase(events_.begin());
            if (event.find(part) != std::string::npos) return event;
        }
        const std::optional<std::string> line = next_line(deadline_after(), ends);
        if (!line) return {};
        if (line->rfind("event ", 0) == 0) events_.push_back(*line);
    }
}

}  // namespace e2e
