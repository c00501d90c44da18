// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/mutter/mutter_remote.h"

#include <optional>
#include <stdexcept>

#include "tests/e2e/driver/program_run.h"

namespace e2e {

namespace {

constexpr const char* no_primary = "mutter's remote desktop has no primary selection";

}  // namespace

MutterRemote::MutterRemote(const std::vector<std::string>& environment,
                           const std::filesystem::path& stderr_file, const std::vector<int>& ends)
    : link_(std::vector<std::string>{MUTTER_REMOTE}, environment, stderr_file) {
    const auto deadline = deadline_after();
    const std::optional<std::string> node = link_.answer(deadline, ends);
    if (!node || !node->starts_with("node "))
        throw std::runtime_error("mutter's remote desktop named no stream: " +
                                 read_file(stderr_file));
    node_ = static_cast<std::uint32_t>(std::stoul(node->substr(5)));
    if (link_.answer(deadline, ends) != "ready")
        throw std::runtime_error("mutter's seat never had the session's devices: " +
                                 read_file(stderr_file));
}

std::string MutterRemote::set(const std::string& text, SelectionName which) {
    if (which != SelectionName::clipboard) return no_primary;
    // Answered once mutter has made the session the clipboard's owner, and so has offered it to
    // the window with the keyboard before any key that follows.
    link_.ask("set " + hex_of(text) + "\n", "set");
    return {};
}

std::string MutterRemote::await(const std::string& text, SelectionName which, ProgramRun& run) {
    if (which != SelectionName::clipboard) return no_primary;
    // The helper tells the clipboard's text now, then again at each new owner.
    link_.send("watch\n");
    std::string held = "nothing it told";
    const auto deadline = deadline_after();
    while (held != text) {
        const std::optional<std::string> told = link_.answer(deadline, run.ends());
        if (!told) break;
        held =
            told->starts_with("text ") ? bytes_of_hex(told->substr(5)) : "no text (" + *told + ")";
    }
    link_.send("unwatch\n");
    std::optional<std::string> told;
    do told = link_.answer();
    while (told && *told != "unwatched");
    return held == text ? std::string{} : "the clipboard holds \"" + held + "\"";
}

}  // namespace e2e
