// SPDX-License-Identifier: GPL-2.0-or-later
// The failures that the error numbers tell apart, and the number each raises: the same table on
// every system.
#include "console/files/failures.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using console::OpenFailure;
using console::WriteFailure;

TEST(FileChannelErrors, EachFailureHasItsErrorNumber) {
    const std::vector<std::pair<OpenFailure, unsigned>> open_rows = {
        {OpenFailure::folder_missing, 76},   {OpenFailure::no_right, 70},
        {OpenFailure::read_only_file, 70},   {OpenFailure::folder_of_that_name, 70},
        {OpenFailure::read_only_medium, 70}, {OpenFailure::held_without_sharing, 70},
        {OpenFailure::drive_missing, 68},    {OpenFailure::drive_not_ready, 68},
        {OpenFailure::invalid_name, 53},     {OpenFailure::other, 53},
    };
    for (const auto& [failure, error] : open_rows)
        EXPECT_EQ(console::open_error(failure), error) << static_cast<int>(failure);

    const std::vector<std::pair<WriteFailure, unsigned>> write_rows = {
        {WriteFailure::no_right, 70},
        {WriteFailure::locked, 70},
        {WriteFailure::read_only_medium, 70},
        {WriteFailure::disk_full, 75},
        {WriteFailure::device_error, 75},
        {WriteFailure::short_write, 75},
        {WriteFailure::other, 75},
    };
    for (const auto& [failure, error] : write_rows)
        EXPECT_EQ(console::write_error(failure), error) << static_cast<int>(failure);
}

}  // namespace
