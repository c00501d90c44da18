// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tests/e2e/driver/waits.h"

namespace e2e {

// A child process, ended (SIGTERM, then SIGKILL) and reaped when it goes out of scope unless
// it has exited. Its end is an event: a descriptor of the process (pidfd) becomes readable.
class Child {
public:
    Child() = default;
    // Runs `argv` with `environment` added to (or, for "NAME" alone, removed from) this
    // process's, in `folder`; its standard error goes to `stderr_file` (or /dev/null), its
    // standard input and output to /dev/null. `keep_fd` stays open in the child.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const std::filesystem::path& folder, const std::filesystem::path& stderr_file = {},
          int keep_fd = -1);
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // Readable once the process has ended; -1 when there is none.
    int exit_fd() const { return exit_fd_; }
    bool running();
    // The exit code once the child has exited, waited for until the deadline; -signal if a
    // signal ended it.
    std::optional<int> wait_exit(Clock::time_point deadline = deadline_after());
    void terminate();
    // Ends it at once (SIGKILL) and reaps it: for a process that may not end on SIGTERM.
    void kill();

private:
    bool reap();
    void forget();

    pid_t pid_ = -1;
    int exit_fd_ = -1;
    std::optional<int> status_;
};

using testing_support::TempFolder;

// A Unix stream socket listening at `path`, on a descriptor that stays open across an exec: for
// a server that takes its socket listening from the one that starts it, so that its clients may
// connect at once (a socket's file is there a moment before its server listens on it).
int listening_socket(const std::filesystem::path& path);

std::string read_file(const std::filesystem::path& file);
// The names of the entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder);

}  // namespace e2e
