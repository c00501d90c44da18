// SPDX-License-Identifier: GPL-2.0-or-later
// How a POSIX system's error codes read as the failures that the error numbers tell apart.
#include "console/files/posix/errno_failures.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using console::OpenFailure;
using console::WriteFailure;

TEST(FileChannelErrors, SystemErrorCodesReadAsTheirFailures) {
    const std::vector<std::pair<int, OpenFailure>> open_rows = {
        {ENOENT, OpenFailure::folder_missing},
        {ENOTDIR, OpenFailure::folder_missing},
        {EACCES, OpenFailure::no_right},
        {EPERM, OpenFailure::no_right},
        {EISDIR, OpenFailure::folder_of_that_name},
        {EROFS, OpenFailure::read_only_medium},
        {ETXTBSY, OpenFailure::held_without_sharing},
        {EAGAIN, OpenFailure::held_without_sharing},
        {ENODEV, OpenFailure::drive_missing},
        {ENXIO, OpenFailure::drive_not_ready},
        {ENOMEDIUM, OpenFailure::drive_not_ready},
        {ENAMETOOLONG, OpenFailure::invalid_name},
        {EINVAL, OpenFailure::invalid_name},
        {ELOOP, OpenFailure::other},
        {EMFILE, OpenFailure::other},
    };
    for (const auto& [code, failure] : open_rows)
        EXPECT_EQ(console::open_failure_of_errno(code), failure) << std::strerror(code);

    const std::vector<std::pair<int, WriteFailure>> write_rows = {
        {EACCES, WriteFailure::no_right},  {EPERM, WriteFailure::no_right},
        {EAGAIN, WriteFailure::locked},    {ENOSPC, WriteFailure::disk_full},
        {EDQUOT, WriteFailure::disk_full}, {EIO, WriteFailure::device_error},
        {EFBIG, WriteFailure::other},      {EPIPE, WriteFailure::other},
    };
    for (const auto& [code, failure] : write_rows)
        EXPECT_EQ(console::write_failure_of_errno(code), failure) << std::strerror(code);
}

}  // namespace
