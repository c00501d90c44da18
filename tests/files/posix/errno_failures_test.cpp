// SPDX-License-Identifier: GPL-2.0-or-later
// A POSIX system's error codes (errno), straight to the error numbers they raise.
#include "console/files/posix/errno_failures.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ErrnoErrors, AFailedOpenRaisesTheNumberOfItsFailure) {
    const std::vector<std::pair<int, unsigned>> rows = {
        {ENOENT, 76}, {ENOTDIR, 76}, {EACCES, 70},    {EPERM, 70},
        {EISDIR, 70}, {EROFS, 70},   {ETXTBSY, 70},   {EAGAIN, 70},
        {ENODEV, 68}, {ENXIO, 68},   {ENOMEDIUM, 68}, {ENAMETOOLONG, 53},
        {EINVAL, 53}, {EILSEQ, 53},  {ELOOP, 53},     {EMFILE, 53},
    };
    for (const auto& [code, error] : rows)
        EXPECT_EQ(console::open_error(console::open_failure_of_errno(code)), error)
            << std::strerror(code);
}

TEST(ErrnoErrors, AFailedWriteRaisesTheNumberOfItsFailure) {
    const std::vector<std::pair<int, unsigned>> rows = {
        {EACCES, 70}, {EPERM, 70}, {EAGAIN, 70}, {ENOSPC, 75},
        {EDQUOT, 75}, {EIO, 75},   {EFBIG, 75},  {EPIPE, 75},
    };
    for (const auto& [code, error] : rows)
        EXPECT_EQ(console::write_error(console::write_failure_of_errno(code)), error)
            << std::strerror(code);
}

}  // namespace
