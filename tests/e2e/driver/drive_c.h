// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

// Drive C of one run, where the program's pages land: a fresh folder of the run's own (the
// Linux program's, the folder it starts in), or a drive that every run shares (the Wine
// prefix's), of which the run knows the entries that were there before it and removes those it
// made when it ends.
class DriveC {
public:
    // A fresh folder, or the shared one at `shared`; the page's location is named as the Linux
    // program names it (its absolute path) or, with `windows_names`, as the Windows one does.
    DriveC(std::optional<std::filesystem::path> shared, bool windows_names);
    ~DriveC();
    DriveC(const DriveC&) = delete;
    DriveC& operator=(const DriveC&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Where the page named `name` (as typed: "\" separates folders) lands, and how the location
    // line names it.
    std::filesystem::path page_file(const std::string& name) const;
    std::string page_location(const std::string& name) const;
    // The entries that this run made, sorted; none once the folder itself is gone.
    std::vector<std::string> new_files() const;

private:
    std::optional<testing_support::TempFolder> own_;
    std::filesystem::path path_;
    bool windows_names_;
    std::vector<std::string> before_;
};

}  // namespace e2e
