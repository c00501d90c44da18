// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/desktop.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/users.h"

namespace e2e {

// The clipboard and the primary selection of a compositor that offers data control (sway and
// the other wlroots compositors, KDE's): wl-copy sets a selection, read back once with
// wl-paste, after which the compositor holds it and hands it to the window with the keyboard
// before any key that follows; wl-paste --watch writes each new text beside a file and moves it
// onto it, and the file's arrival ends a wait. Both run as the kind's user with the
// compositor's client environment.
class DataControlClipboard : public Clipboard {
public:
    // The texts land in `folder` (made when first needed and handed to `user`), the tools'
    // logs in `scratch`.
    DataControlClipboard(RunUser user, std::vector<std::string> environment,
                         std::filesystem::path folder, std::filesystem::path scratch);

    std::string set(const std::string& text, SelectionName which) override;
    std::string await(const std::string& text, SelectionName which, ProgramRun& run) override;

private:
    // A reader of one selection's each new text, into a file of its own.
    struct Watcher {
        std::filesystem::path file;
        std::unique_ptr<FolderWatch> arrivals;
        Child reader;
    };

    const std::filesystem::path& folder();
    Watcher& watcher(SelectionName which);

    RunUser user_;
    std::vector<std::string> environment_;
    std::filesystem::path folder_;
    bool folder_made_ = false;
    std::filesystem::path scratch_;
    std::map<SelectionName, Watcher> watchers_;
};

}  // namespace e2e
