// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/users.h"

#include <unistd.h>

#include <stdexcept>

namespace e2e {

namespace {

// nobody, on Debian.
constexpr unsigned unprivileged = 65534;

bool changes_user(RunUser user) {
    return user == RunUser::unprivileged && ::geteuid() == 0;
}

}  // namespace

std::vector<std::string> as_user(RunUser user, const std::vector<std::string>& argv) {
    if (!changes_user(user)) return argv;
    // The change of user clears the parent-death signal that Child sets: setpriv sets it
    // again after the change, so that a test that dies still takes the process with it.
    std::vector<std::string> command = {"setpriv",
                                        "--reuid=" + std::to_string(unprivileged),
                                        "--regid=" + std::to_string(unprivileged),
                                        "--clear-groups",
                                        "--pdeathsig",
                                        "TERM",
                                        "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

void give_to(RunUser user, const std::filesystem::path& folder) {
    if (changes_user(user) && ::chown(folder.c_str(), unprivileged, unprivileged) != 0)
        throw std::runtime_error("cannot give " + folder.string() + " to nobody");
}

}  // namespace e2e
