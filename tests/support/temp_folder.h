// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

namespace testing_support {

// A fresh folder with a short, real path (no symbolic links on the way), removed with everything
// in it at the end of its scope: one test's drive C or scratch space.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
