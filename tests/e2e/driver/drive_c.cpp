// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/drive_c.h"

#include <algorithm>

#include "tests/e2e/driver/processes.h"

namespace e2e {

DriveC::DriveC(std::optional<std::filesystem::path> shared, bool windows_names)
    : windows_names_(windows_names) {
    path_ = shared ? *shared : own_.emplace().path();
    if (shared) before_ = entries(path_);
}

DriveC::~DriveC() {
    // The pages and folders this run made go, so that the next run finds a shared drive as it
    // was.
    if (!own_)
        for (const std::string& name : new_files()) std::filesystem::remove_all(path_ / name);
}

std::filesystem::path DriveC::page_file(const std::string& name) const {
    // The name's "\" separate folders, as on Windows.
    std::string path = name + ".html";
    for (char& c : path)
        if (c == '\\') c = '/';
    return path_ / path;
}

std::string DriveC::page_location(const std::string& name) const {
    // The Windows program hands the page path to the system, which names it so.
    return windows_names_ ? "c:\\" + name + ".html" : page_file(name).string();
}

std::vector<std::string> DriveC::new_files() const {
    if (!std::filesystem::exists(path_)) return {};
    std::vector<std::string> made;
    for (const std::string& name : entries(path_))
        if (!std::binary_search(before_.begin(), before_.end(), name)) made.push_back(name);
    return made;
}

}  // namespace e2e
