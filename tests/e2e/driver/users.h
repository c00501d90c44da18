// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// Who a kind runs its program, its helpers and its session bus as: the test's own user, or the
// unprivileged user nobody when the tests run as root (sway refuses to run as root, and so does
// nothing of a sway run; a session bus takes only its own user's programs). A test run as
// anyone else runs them all as itself.
enum class RunUser { test, unprivileged };

// The command that runs `argv` as `user`.
std::vector<std::string> as_user(RunUser user, const std::vector<std::string>& argv);
// Hands a folder of the test's to `user`, who is to write there.
void give_to(RunUser user, const std::filesystem::path& folder);

}  // namespace e2e
