// SPDX-License-Identifier: GPL-2.0-or-later
// How Windows' error codes read as the failures that the error numbers tell apart.
#include "console/files/windows/windows_failures.h"

#include <windows.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using console::OpenFailure;
using console::WriteFailure;

TEST(WindowsFileErrors, SystemErrorCodesReadAsTheirFailures) {
    const std::vector<std::pair<unsigned long, OpenFailure>> open_rows = {
        {ERROR_PATH_NOT_FOUND, OpenFailure::folder_missing},
        {ERROR_ACCESS_DENIED, OpenFailure::no_right},
        {ERROR_WRITE_PROTECT, OpenFailure::read_only_medium},
        {ERROR_SHARING_VIOLATION, OpenFailure::held_without_sharing},
        {ERROR_LOCK_VIOLATION, OpenFailure::held_without_sharing},
        {ERROR_USER_MAPPED_FILE, OpenFailure::held_without_sharing},
        {ERROR_INVALID_DRIVE, OpenFailure::drive_missing},
        {ERROR_NOT_READY, OpenFailure::drive_not_ready},
        {ERROR_INVALID_NAME, OpenFailure::invalid_name},
        {ERROR_FILE_NOT_FOUND, OpenFailure::other},
        {ERROR_TOO_MANY_OPEN_FILES, OpenFailure::other},
    };
    for (const auto& [code, failure] : open_rows)
        EXPECT_EQ(console::open_failure_of_windows_error(code), failure) << code;

    const std::vector<std::pair<unsigned long, WriteFailure>> write_rows = {
        {ERROR_ACCESS_DENIED, WriteFailure::no_right},
        {ERROR_LOCK_VIOLATION, WriteFailure::locked},
        {ERROR_WRITE_PROTECT, WriteFailure::read_only_medium},
        {ERROR_HANDLE_DISK_FULL, WriteFailure::disk_full},
        {ERROR_DISK_FULL, WriteFailure::disk_full},
        {ERROR_CRC, WriteFailure::other},
        {ERROR_NOT_READY, WriteFailure::other},
    };
    for (const auto& [code, failure] : write_rows)
        EXPECT_EQ(console::write_failure_of_windows_error(code), failure) << code;

    // And the error numbers they raise
    EXPECT_EQ(console::open_error(console::open_failure_of_windows_error(3)), 76u);
    for (const unsigned long code : {5ul, 19ul, 32ul, 33ul, 1224ul})
        EXPECT_EQ(console::open_error(console::open_failure_of_windows_error(code)), 70u) << code;
    for (const unsigned long code : {15ul, 21ul})
        EXPECT_EQ(console::open_error(console::open_failure_of_windows_error(code)), 68u) << code;
    for (const unsigned long code : {123ul, 2ul, 87ul})
        EXPECT_EQ(console::open_error(console::open_failure_of_windows_error(code)), 53u) << code;
    for (const unsigned long code : {5ul, 19ul, 33ul})
        EXPECT_EQ(console::write_error(console::write_failure_of_windows_error(code)), 70u) << code;
    for (const unsigned long code : {39ul, 112ul, 23ul})
        EXPECT_EQ(console::write_error(console::write_failure_of_windows_error(code)), 75u) << code;
}

}  // namespace
