// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/temp_folder.h"

#include <random>
#include <system_error>

namespace testing_support {

TempFolder::TempFolder() {
    // A fresh name until one is free, as mkdtemp does; this also builds for Windows.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name = temp / ("pp-" + std::to_string(random() % 1'000'000'000));
        std::error_code error;
        if (!std::filesystem::create_directory(name, error)) {
            if (error) throw std::system_error(error, "create a temporary folder");
            continue;
        }
        std::filesystem::permissions(name, std::filesystem::perms::owner_all);
        path_ = std::filesystem::canonical(name);
        return;
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
