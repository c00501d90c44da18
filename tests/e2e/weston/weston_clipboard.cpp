// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/weston/weston_clipboard.h"

#include <stdexcept>

namespace e2e {

WestonClipboard::WestonClipboard(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment,
                                 const std::filesystem::path& stderr_file)
    : helper_(argv, environment, stderr_file) {
    if (helper_.answer() != "ready")
        throw std::runtime_error("the clipboard helper did not start: " + read_file(stderr_file));
}

void WestonClipboard::set(const std::string& text) {
    helper_.ask("set " + hex_of(text), "set");
}

std::string WestonClipboard::await(const std::string& text, const std::vector<int>& ends) {
    helper_.send("watch");
    std::string last = "nothing";
    const auto deadline = deadline_after();
    bool held = false;
    while (!held) {
        const std::optional<std::string> answer = helper_.answer(deadline, ends);
        if (!answer) break;
        last = *answer == "none" ? "no text" : '"' + bytes_of_hex(answer->substr(5)) + '"';
        held = *answer == "text " + hex_of(text);
    }
    // Selections that came meanwhile are past.
    helper_.send("unwatch");
    for (std::optional<std::string> answer; (answer = helper_.answer()) != "unwatched";)
        if (!answer) throw std::runtime_error("the clipboard helper did not close its window");
    return held ? "" : "the clipboard holds " + last.substr(0, 200);
}

}  // namespace e2e
