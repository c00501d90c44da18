// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// On a POSIX system: running a step in a child process whose privileges, limits or mounts
// differ from the test's.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

// A child process for one step. Its result travels back through a pipe; whatever it changed
// about itself (user, limits, mounts) ends with it.
struct ChildResult {
    bool ran = false;  // False: the child could not set itself up; `output` says why.
    std::string output;
};

struct ChildCannot {
    std::string reason;
};

// Makes the child an ordinary user, for whom a file's missing write right counts.
inline void become_nobody() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0)
        throw ChildCannot{std::string("cannot drop root's privileges: ") + std::strerror(errno)};
}

inline ChildResult in_child(const std::function<std::string()>& body) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {false, "no pipe"};
    const pid_t child = fork();
    if (child < 0) return {false, "no fork"};
    if (child == 0) {
        close(pipe_ends[0]);
        int code = 0;
        std::string output;
        try {
            output = body();
        } catch (const ChildCannot& cannot) {
            output = cannot.reason;
            code = 1;
        } catch (...) {
            output = "the child failed";
            code = 2;
        }
        for (std::size_t done = 0; done < output.size();) {
            const ssize_t n = write(pipe_ends[1], output.data() + done, output.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        _exit(code);
    }
    close(pipe_ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 1) return {false, output};
    return {true, code == 0 ? output : "child ended with " + std::to_string(code) + ": " + output};
}

}  // namespace testing_support
