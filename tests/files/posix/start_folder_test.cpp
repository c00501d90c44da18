// SPDX-License-Identifier: GPL-2.0-or-later
// Drive C when the start folder is gone, and page files that nobody may write, whoever runs
// the program.
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/files/file_channels.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

using console::FileChannels;
using testing_support::in_child;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;
namespace fs = std::filesystem;

TEST(StartFolder, ARemovedStartFolderFailsTheOpenAsAMissingFolder) {
    // Given a program started in a folder that was removed since
    TempFolder outer;
    const fs::path start = outer.path() / "start";
    fs::create_directory(start);

    // When drive C is taken from it and a page opened there
    const auto result = in_child([&] {
        if (chdir(start.c_str()) != 0 || rmdir(start.c_str()) != 0)
            throw testing_support::ChildCannot{"cannot remove the start folder"};
        FileChannels files(console::start_folder());
        const unsigned error = files.open_output("c:\\page.html", 1);
        return std::to_string(error) + " " + files.location("c:\\page.html");
    });

    // Then the open fails as in any missing folder, and the location is where the page was due
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "76 " + (start / "page.html").string());
    EXPECT_FALSE(fs::exists(start));
}

TEST(FileChannelOpen, AFileNobodyMayWriteIsRefusedWhoeverRunsTheProgram) {
    struct Row {
        fs::perms mode;
        unsigned error;
    };
    const Row rows[] = {
        {fs::perms(0444), 70}, {fs::perms(0400), 70}, {fs::perms(0000), 70},
        {fs::perms(0644), 0},  {fs::perms(0600), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        // Given a page file of that mode, opened by this process (root in CI)
        TempFolder drive;
        write_file(drive.path() / "page.html", "old page");
        fs::permissions(drive.path() / "page.html", row.mode);
        FileChannels files(drive.path());

        // When it is opened for the page
        const unsigned error = files.open_output("c:\\page.html", 1);
        files.close_all();

        // Then a file nobody may write keeps its bytes; any other is emptied
        EXPECT_EQ(error, row.error);
        fs::permissions(drive.path() / "page.html", fs::perms(0644));
        EXPECT_EQ(read_file(drive.path() / "page.html"), row.error ? "old page" : "");
    }
}

TEST(FileChannelOpen, ANewFileIsWrittenWhateverTheCreationMaskLeavesOfItsRights) {
    // Given a creation mask that takes every write right away
    TempFolder drive;
    const auto result = in_child([&] {
        umask(0222);
        FileChannels files(drive.path());
        const unsigned opened = files.open_output("c:\\page.html", 1);
        const unsigned written = files.print(1, "new", true);
        return std::to_string(opened) + " " + std::to_string(written);
    });

    // Then the file the open created is still the page's
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "0 0");
    EXPECT_EQ(read_file(drive.path() / "page.html"), "new\r\n");
}

}  // namespace
