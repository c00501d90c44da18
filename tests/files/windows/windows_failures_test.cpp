// SPDX-License-Identifier: GPL-2.0-or-later
// Windows' error codes, straight to the error numbers they raise.
#include "console/files/windows/windows_failures.h"

#include <windows.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WindowsErrors, AFailedOpenRaisesTheNumberOfItsFailure) {
    const std::vector<std::pair<unsigned long, unsigned>> rows = {
        {ERROR_PATH_NOT_FOUND, 76},      {ERROR_ACCESS_DENIED, 70},
        {ERROR_WRITE_PROTECT, 70},       {ERROR_SHARING_VIOLATION, 70},
        {ERROR_LOCK_VIOLATION, 70},      {ERROR_USER_MAPPED_FILE, 70},
        {ERROR_INVALID_DRIVE, 68},       {ERROR_NOT_READY, 68},
        {ERROR_INVALID_NAME, 53},        {ERROR_FILE_NOT_FOUND, 53},
        {ERROR_TOO_MANY_OPEN_FILES, 53}, {ERROR_INVALID_PARAMETER, 53},
    };
    for (const auto& [code, error] : rows)
        EXPECT_EQ(console::open_error(console::open_failure_of_windows_error(code)), error) << code;
}

TEST(WindowsErrors, AFailedWriteRaisesTheNumberOfItsFailure) {
    const std::vector<std::pair<unsigned long, unsigned>> rows = {
        {ERROR_ACCESS_DENIED, 70},    {ERROR_WRITE_PROTECT, 70}, {ERROR_LOCK_VIOLATION, 70},
        {ERROR_HANDLE_DISK_FULL, 75}, {ERROR_DISK_FULL, 75},     {ERROR_CRC, 75},
        {ERROR_NOT_READY, 75},
    };
    for (const auto& [code, error] : rows)
        EXPECT_EQ(console::write_error(console::write_failure_of_windows_error(code)), error)
            << code;
}

}  // namespace
