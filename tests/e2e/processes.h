// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The generous limit for anything the tests wait for on a busy machine.
inline constexpr auto patience = std::chrono::seconds(20);

// Polls `done` with short sleeps until it holds or `limit` has passed; true if it held.
bool wait_until(const std::function<bool()>& done, Clock::duration limit = patience);

// A child process, ended (SIGKILL) and reaped when it goes out of scope unless it has exited.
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
    bool running();
    // The exit code once the child has exited within `limit`; -signal if a signal ended it.
    std::optional<int> wait_exit(Clock::duration limit = patience);
    void terminate();

private:
    bool reap(bool block);

    pid_t pid_ = -1;
    std::optional<int> status_;
};

using testing_support::TempFolder;

std::string read_file(const std::filesystem::path& file);
// The names of the entries of a folder, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder);

}  // namespace e2e
