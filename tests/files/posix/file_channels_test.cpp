// SPDX-License-Identifier: GPL-2.0-or-later
// The file channels on a real file system: file numbers, opening, writing, and the error
// numbers of the system's failures.
#include "console/files/file_channels.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "console/model/errors.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/skip.h"
#include "support/temp_folder.h"

namespace {

using console::FileChannels;
using console::Text;
using testing_support::become_nobody;
using testing_support::ChildCannot;
using testing_support::in_child;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;
namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(entry.path().lexically_relative(folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Makes `folder` a read-only medium for the child alone, in a mount namespace of its own.
void mount_read_only(const fs::path& folder) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        throw ChildCannot{std::string("cannot mount a read-only folder: ") + std::strerror(errno)};
}

TEST(FileNumbers, AreCheckedBeforeTheFileSystemIsAsked) {
    // Given drive C with nothing open
    TempFolder drive;
    FileChannels files(drive.path());

    // When numbers below 1 are opened, one is opened twice, and unbound ones are used
    const unsigned zero = files.open_output("c:\\zero.html", 0);
    const unsigned negative = files.open_output("c:\\negative.html", -1);
    const unsigned first = files.open_output("c:\\first.html", 1);
    const unsigned again = files.open_output("c:\\second.html", 1);
    const unsigned print_unbound = files.print(2, "x", true);
    const unsigned close_unbound = files.close(2);
    const unsigned print_bound = files.print(1, "kept", true);
    files.close(1);
    const unsigned print_closed = files.print(1, "lost", true);

    // Then the numbers fail without a file, and the first channel keeps working
    EXPECT_EQ(zero, console::error_bad_file_number);
    EXPECT_EQ(negative, console::error_bad_file_number);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(again, console::error_file_already_open);
    EXPECT_EQ(print_unbound, console::error_bad_file_number);
    EXPECT_EQ(close_unbound, 0u);
    EXPECT_EQ(print_bound, 0u);
    EXPECT_EQ(print_closed, console::error_bad_file_number);
    EXPECT_EQ(entries(drive.path()), std::vector<std::string>{"first.html"});
    EXPECT_EQ(read_file(drive.path() / "first.html"), "kept\r\n");
}

TEST(FileChannelWrites, HandEveryByteToTheSystemAtOnceAndUnchanged) {
    // Given every byte value in one text, and an open channel
    TempFolder drive;
    FileChannels files(drive.path());
    Text all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
    ASSERT_EQ(files.open_output("c:\\bytes.html", 1), 0u);
    const auto path = drive.path() / "bytes.html";
    const auto after_open = read_file(path);

    // When texts are printed with and without the record end, while the channel stays open
    const unsigned first = files.print(1, all_bytes, false);
    const unsigned empty = files.print(1, "", false);
    const unsigned second = files.print(1, "/\\\r\n", true);
    const auto while_open = read_file(path);

    // Then nothing was written at open, and every byte is in the file before any close
    EXPECT_EQ(after_open, "");
    EXPECT_EQ(first + empty + second, 0u);
    EXPECT_EQ(while_open, all_bytes + "/\\\r\n\r\n");
    EXPECT_TRUE(files.written_whole(1));
}

TEST(FileChannelOpen, EmptiesAnExistingFileAndStartsAtItsFirstByte) {
    // Given a longer file of the page's name
    TempFolder drive;
    write_file(drive.path() / "page.html", std::string(500, 'o'));
    FileChannels files(drive.path());

    // When it is opened and a short text written
    const unsigned opened = files.open_output("c:\\page.html", 1);
    const auto after_open = read_file(drive.path() / "page.html");
    files.print(1, "new", true);

    // Then the old bytes are gone at once and the new ones start at offset 0
    EXPECT_EQ(opened, 0u);
    EXPECT_EQ(after_open, "");
    EXPECT_EQ(read_file(drive.path() / "page.html"), "new\r\n");
}

struct OpenFailureCase {
    const char* what;
    std::function<void(const fs::path&)> given;
    Text name;
    unsigned error;
};

TEST(FileChannelOpen, FailuresRaiseTheirErrorAndCreateNothing) {
    const std::vector<OpenFailureCase> cases = {
        {"a missing folder", [](const fs::path&) {}, "c:\\missing\\page.html",
         console::error_path_not_found},
        {"a file where a folder should be", [](const fs::path& c) { write_file(c / "plain", "p"); },
         "c:\\plain\\page.html", console::error_path_not_found},
        {"a folder of that name", [](const fs::path& c) { fs::create_directory(c / "page.html"); },
         "c:\\page.html", console::error_permission_denied},
        {"the root of drive C itself", [](const fs::path&) {}, "c:\\",
         console::error_permission_denied},
        {"a NUL byte", [](const fs::path&) {}, Text("c:\\pa\0ge.html", 13),
         console::error_file_not_found},
        {"a name longer than the file system takes", [](const fs::path&) {},
         "c:\\" + Text(300, 'n') + ".html", console::error_file_not_found},
        {"a drive other than C", [](const fs::path&) {}, "d:\\page.html",
         console::error_device_unavailable},
        {"a pipe that nobody reads",
         [](const fs::path& c) { mkfifo((c / "page.html").c_str(), 0666); }, "c:\\page.html",
         console::error_device_unavailable},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Given drive C prepared for the case
        TempFolder drive;
        row.given(drive.path());
        const auto before = entries(drive.path());
        FileChannels files(drive.path());

        // When the name is opened
        const unsigned error = files.open_output(row.name, 1);

        // Then the error is raised, the number stays free and drive C is as it was
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(files.print(1, "x", true), console::error_bad_file_number);
        EXPECT_FALSE(files.written_whole(1));
        EXPECT_EQ(entries(drive.path()), before);
    }
}

TEST(FileChannelOpen, AReadOnlyFileGivesPermissionDeniedAndStaysUnchanged) {
    // Given a read-only file of the page's name, and a child that is an ordinary user
    TempFolder drive;
    fs::permissions(drive.path(), fs::perms(0755));
    write_file(drive.path() / "page.html", "old page");
    fs::permissions(drive.path() / "page.html", fs::perms(0444));

    // When the child opens it
    const auto result = in_child([&] {
        become_nobody();
        FileChannels files(drive.path());
        return std::to_string(files.open_output("c:\\page.html", 1));
    });

    // Then the open is refused and the file keeps its bytes
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "70");
    EXPECT_EQ(read_file(drive.path() / "page.html"), "old page");
}

TEST(FileChannelOpen, AFolderWithoutTheRightToCreateGivesPermissionDenied) {
    // Given drive C that an ordinary user may read but not write
    TempFolder drive;
    fs::permissions(drive.path(), fs::perms(0555));

    // When a child, as that user, opens a new page there
    const auto result = in_child([&] {
        become_nobody();
        FileChannels files(drive.path());
        return std::to_string(files.open_output("c:\\page.html", 1));
    });

    // Then the open is refused and no file appears
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "70");
    EXPECT_TRUE(entries(drive.path()).empty());
}

TEST(FileChannelOpen, AReadOnlyMediumGivesPermissionDenied) {
    // Given drive C with a page on it, mounted read-only for a child
    TempFolder drive;
    write_file(drive.path() / "old.html", "old page");

    // When the child opens the old page and a new one
    const auto result = in_child([&] {
        mount_read_only(drive.path());
        FileChannels files(drive.path());
        return std::to_string(files.open_output("c:\\old.html", 1)) + " " +
               std::to_string(files.open_output("c:\\new.html", 2));
    });

    // Then both are refused and the medium is unchanged
    if (!result.ran) SKIP_OR_FAIL_IN_CI(result.output);
    EXPECT_EQ(result.output, "70 70");
    EXPECT_EQ(entries(drive.path()), std::vector<std::string>{"old.html"});
    EXPECT_EQ(read_file(drive.path() / "old.html"), "old page");
}

TEST(FileChannelWrites, AFullDeviceGivesPathFileAccessError) {
    // Given a page name that leads to a device that is always full
    TempFolder drive;
    fs::create_symlink("/dev/full", drive.path() / "page.html");
    FileChannels files(drive.path());

    // When the channel is opened and written
    const unsigned opened = files.open_output("c:\\page.html", 1);
    const unsigned printed = files.print(1, "record", true);

    // Then the open succeeds, the write fails and the channel is known to have lost bytes
    EXPECT_EQ(opened, 0u);
    EXPECT_EQ(printed, console::error_path_file_access);
    EXPECT_FALSE(files.written_whole(1));
}

TEST(FileChannelWrites, AWriteCutShortKeepsTheBytesBeforeAndSkipsItsRecordEnd) {
    // Given a child that may write files of 10 bytes at most
    TempFolder drive;

    // When it writes a record that fits and one that does not, then another
    const auto result = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{10, 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw ChildCannot{"cannot limit file sizes"};
        FileChannels files(drive.path());
        const unsigned opened = files.open_output("c:\\page.html", 1);
        const unsigned fits = files.print(1, "1234567", true);
        const unsigned cut = files.print(1, "abcdef", true);
        const unsigned after = files.print(1, "z", true);
        return std::to_string(opened) + " " + std::to_string(fits) + " " + std::to_string(cut) +
               " " + std::to_string(after) + " " + std::to_string(files.written_whole(1));
    });

    // Then the cut write is error 75 and the file holds every byte that went through
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "0 0 75 75 0");
    EXPECT_EQ(read_file(drive.path() / "page.html"), "1234567\r\na");
}

}  // namespace
