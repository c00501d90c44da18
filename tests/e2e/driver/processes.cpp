// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

extern char** environ;

namespace e2e {

namespace {

std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const std::string& change : changes) {
        const auto equals = change.find('=');
        if (equals == std::string::npos)
            values.erase(change);
        else
            values[change.substr(0, equals)] = change.substr(equals + 1);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : values) out.push_back(name + "=" + value);
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::filesystem::path& folder, const std::filesystem::path& stderr_file,
             int keep_fd) {
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment(environment);
    std::vector<char*> arg_pointers = pointers(args);
    std::vector<char*> env_pointers = pointers(env);
    const std::string folder_text = folder.string();
    const std::string error_text = stderr_file.empty() ? "/dev/null" : stderr_file.string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
        // A test process that dies takes its X server and its program with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        const int error = ::open(error_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || error < 0 || ::chdir(folder_text.c_str()) != 0) ::_exit(126);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(error, 2);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keep_fd) ::close(fd);
        ::execve(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        ::execvpe(arg_pointers[0], arg_pointers.data(), env_pointers.data());
        ::_exit(127);
    }
    // Until the child is reaped its pid stays its own, so the descriptor names this child.
    exit_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (exit_fd_ < 0) {
        const int error = errno;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::system_error(error, std::generic_category(), "pidfd_open");
    }
}

Child::~Child() {
    terminate();
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      exit_fd_(std::exchange(other.exit_fd_, -1)),
      status_(std::exchange(other.status_, std::nullopt)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        terminate();
        pid_ = std::exchange(other.pid_, -1);
        exit_fd_ = std::exchange(other.exit_fd_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

bool Child::reap() {
    if (pid_ < 0 || status_) return true;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return true;
}

bool Child::running() {
    return pid_ >= 0 && !reap();
}

std::optional<int> Child::wait_exit(Clock::time_point deadline) {
    if (pid_ < 0) return std::nullopt;
    while (!reap())
        if (!wait_readable({exit_fd_}, deadline)) return reap() ? status_ : std::nullopt;
    return status_;
}

void Child::forget() {
    if (exit_fd_ >= 0) ::close(exit_fd_);
    exit_fd_ = -1;
    pid_ = -1;
}

void Child::terminate() {
    if (pid_ < 0) return;
    // A polite end first, so that an X server removes its lock and socket.
    if (!reap()) {
        ::kill(pid_, SIGTERM);
        if (!wait_exit(deadline_after(3s))) {
            ::kill(pid_, SIGKILL);
            wait_exit(deadline_after());
        }
    }
    forget();
}

void Child::kill() {
    if (pid_ < 0) return;
    if (!reap()) {
        ::kill(pid_, SIGKILL);
        wait_exit(deadline_after());
    }
    forget();
}

int listening_socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) throw std::runtime_error("too long: " + name);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw std::system_error(error, std::generic_category(), "listen on " + name);
    }
    const int kept = ::fcntl(fd, F_DUPFD, 3);
    ::close(fd);
    return kept;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace e2e
