// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/driver/desktop.h"
#include "tests/e2e/driver/helper_link.h"

namespace e2e {

// The driver's session of mutter's remote desktop (helpers/mutter_remote), one for the whole
// run: its helper stays connected to the session bus, since mutter ends a session with the
// connection that made it. The session's keyboard and pointer are the seat's (the run's input
// goes through `link()`), its screen cast's PipeWire stream is the node the screen reads, and
// its clipboard is mutter's: mutter offers no data control, so the session sets the clipboard
// and reads it as another program's copy and paste would.
class MutterRemote : public Clipboard {
public:
    // The helper, run with `environment` (mutter's Wayland display and session bus); returns
    // once mutter's seat has the session's keyboard and pointer, or throws when it never did or
    // one of `ends` (mutter's end) came first.
    MutterRemote(const std::vector<std::string>& environment,
                 const std::filesystem::path& stderr_file, const std::vector<int>& ends);

    HelperLink& link() { return link_; }
    // The PipeWire node of the monitor's stream, without the cursor.
    std::uint32_t node() const { return node_; }

    // The clipboard's only: mutter's remote desktop has no primary selection.
    std::string set(const std::string& text, SelectionName which) override;
    std::string await(const std::string& text, SelectionName which, ProgramRun& run) override;

private:
    HelperLink link_;
    std::uint32_t node_ = 0;
};

}  // namespace e2e
