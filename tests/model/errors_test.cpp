// SPDX-License-Identifier: GPL-2.0-or-later
// The error numbers' messages and the texts of the boxes that report them.
#include "console/model/errors.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct MessageCase {
    unsigned number;
    std::string message;
};

TEST(ErrorMessages, EachNumberThatCanOccurHasItsMessageAndNoOtherHasOne) {
    const std::vector<MessageCase> cases = {
        {5, "Illegal function call"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {0, ""},
        {1, ""},
        {54, ""},
        {4294967295u, ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(std::string(console::error_message(row.number)), row.message) << row.number;
}

TEST(ErrorReport, TheBoxNamesTheErrorAndTheStatementOnThreeLines) {
    EXPECT_EQ(console::report_title(70), "Unhandled Error #70");
    EXPECT_EQ(console::report_text(13, 70),
              "Line: 13 (in main module)\nPermission denied\nContinue?");
    EXPECT_EQ(console::report_text(28, 76), "Line: 28 (in main module)\nPath not found\nContinue?");
}

TEST(ErrorReport, ANumberWithoutAMessageIsUnprintable) {
    EXPECT_EQ(console::report_title(99), "Unhandled Error #99");
    EXPECT_EQ(console::report_text(1, 99),
              "Line: 1 (in main module)\nUnprintable error\nContinue?");
}

TEST(OutOfMemory, TheBoxNamesTheAllocation) {
    EXPECT_EQ(console::out_of_memory_title(16), "Critical Error #16");
    EXPECT_EQ(console::out_of_memory_title(17), "Critical Error #17");
    EXPECT_EQ(std::string(console::out_of_memory_text), "Out of memory");
}

}  // namespace
