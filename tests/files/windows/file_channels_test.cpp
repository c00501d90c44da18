// SPDX-License-Identifier: GPL-2.0-or-later
// The file channels on Windows' own file system: real files on drive C, another process that
// holds the page file, attributes, and how the system's error codes become error numbers.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/files/file_channels.h"
#include "console/model/errors.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

using console::FileChannels;
using console::Text;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;
namespace fs = std::filesystem;

// A folder of its own on drive C, and page names in it as the program spells them.
struct DriveCFolder {
    TempFolder folder;
    Text name(const std::string& file) const { return folder.path().string() + "\\" + file; }
    fs::path path(const std::string& file) const { return folder.path() / file; }
};

// Another process that holds a file until destroyed: open for writing, sharing nothing; or
// mapped into its memory (`how` "map").
class HeldFile {
public:
    explicit HeldFile(const std::string& path, const std::string& how = "") {
        const std::string id = std::to_string(GetCurrentProcessId());
        const std::string ready_name = "pp-ready-" + id, release_name = "pp-release-" + id;
        ready_ = CreateEventA(nullptr, TRUE, FALSE, ready_name.c_str());
        release_ = CreateEventA(nullptr, TRUE, FALSE, release_name.c_str());
        std::string helper(MAX_PATH, '\0');
        helper.resize(GetModuleFileNameA(nullptr, helper.data(), MAX_PATH));
        helper = (fs::path(helper).parent_path() / HOLD_FILE_EXE).string();
        std::string command =
            "\"" + helper + "\" \"" + path + "\" " + ready_name + " " + release_name + " " + how;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_))
            return;
        const HANDLE either[] = {ready_, process_.hProcess};
        held_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~HeldFile() {
        SetEvent(release_);
        if (process_.hProcess) {
            WaitForSingleObject(process_.hProcess, 30000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return held_; }

private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool held_ = false;
};

TEST(WindowsFileOpen, EmptiesAnExistingFileAndWritesEveryByteAtOnce) {
    // Given a page file with old bytes
    DriveCFolder drive;
    write_file(drive.path("page.html"), std::string(3000, 'x'));
    FileChannels files({});

    // When it is opened and a record written, before the channel is closed
    ASSERT_EQ(files.open_output(drive.name("page.html"), 1), 0u);
    ASSERT_EQ(files.print(1, "caf\xE9 <b>", true), 0u);

    // Then the file holds exactly the record already, and another reader may read it meanwhile
    EXPECT_EQ(read_file(drive.path("page.html")), "caf\xE9 <b>\r\n");
    EXPECT_TRUE(files.written_whole(1));
    files.close_all();
}

TEST(WindowsFileOpen, FailuresRaiseTheirErrorAndLeaveEveryFileAsItWas) {
    struct Row {
        const char* what;
        std::function<void(const DriveCFolder&)> given;
        std::string file;
        unsigned error;
    };
    const std::vector<Row> rows = {
        {"a file with the read-only attribute",
         [](const DriveCFolder& d) {
             write_file(d.path("page.html"), "old page");
             SetFileAttributesA(d.path("page.html").string().c_str(), FILE_ATTRIBUTE_READONLY);
         },
         "page.html", 70},
        {"a folder of the page's name",
         [](const DriveCFolder& d) { fs::create_directory(d.path("page.html")); }, "page.html", 70},
        {"a name with a bar", [](const DriveCFolder&) {}, "pa|ge.html", 53},
        {"a missing folder", [](const DriveCFolder&) {}, "missing\\page.html", 76},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Given drive C prepared for the case
        DriveCFolder drive;
        row.given(drive);
        const bool had_page = fs::is_regular_file(drive.path("page.html"));

        // When the page is opened
        FileChannels files({});
        const unsigned error = files.open_output(drive.name(row.file), 1);

        // Then the open fails with its error, no channel is bound, and nothing was changed
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(files.written_whole(1));
        EXPECT_EQ(files.print(1, "x", true), console::error_bad_file_number);
        if (had_page) {
            EXPECT_EQ(read_file(drive.path("page.html")), "old page");
            SetFileAttributesA(drive.path("page.html").string().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        EXPECT_FALSE(fs::exists(drive.path("missing")));
    }
}

TEST(WindowsFileOpen, AFileAnotherProcessHoldsWithoutSharingGivesPermissionDenied) {
    // Given a page file that another process holds open, sharing nothing
    DriveCFolder drive;
    write_file(drive.path("page.html"), "held page");
    HeldFile holder(drive.path("page.html").string());
    ASSERT_TRUE(holder.held());

    // When the page is opened
    FileChannels files({});
    const unsigned error = files.open_output(drive.name("page.html"), 1);

    // Then the open is refused and the file keeps its bytes
    EXPECT_EQ(error, 70u);
    EXPECT_EQ(files.print(1, "x", true), console::error_bad_file_number);
}

TEST(WindowsFileOpen, AFileAnotherProcessMapsIsRefusedAndKeepsItsBytes) {
    // Given a page file that another process has mapped into its memory
    DriveCFolder drive;
    write_file(drive.path("page.html"), "mapped page");
    HeldFile holder(drive.path("page.html").string(), "map");
    ASSERT_TRUE(holder.held());

    // When the page is opened
    FileChannels files({});
    const unsigned error = files.open_output(drive.name("page.html"), 1);

    // Then emptying it is refused, the open reports it, and the file keeps its bytes
    EXPECT_EQ(error, 70u);
    EXPECT_EQ(files.print(1, "x", true), console::error_bad_file_number);
    EXPECT_EQ(read_file(drive.path("page.html")), "mapped page");
}

TEST(WindowsFileOpen, ADeviceOrAStreamIsAnInvalidNameAndNothingIsWritten) {
    struct Row {
        const char* what;
        std::string file;
    };
    const std::vector<Row> rows = {
        {"the null device", "nul.html"},
        {"the null device in capitals", "NUL.txt"},
        {"a serial port", "COM1.html"},
        {"a printer port", "lpt1.html"},
        {"a stream of another file", "Re: Bob.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Given an empty folder on drive C
        DriveCFolder drive;

        // When a page of that name is opened in it
        FileChannels files({});
        const unsigned error = files.open_output(drive.name(row.file), 1);

        // Then the name is refused before anything opens: no channel, no file, no stream
        EXPECT_EQ(error, console::error_file_not_found);
        EXPECT_EQ(files.print(1, "x", true), console::error_bad_file_number);
        EXPECT_FALSE(files.written_whole(1));
        EXPECT_TRUE(fs::is_empty(drive.folder.path()));
    }
}

TEST(WindowsFileLocation, IsTheFullPathAsWindowsNamesIt) {
    // Given page names with a relative part and a folder that does not exist
    FileChannels files({});

    // When their locations are asked
    const Text plain = files.location("c:\\Ada Lovelace.html");
    const Text dotted = files.location("c:\\pages\\..\\..\\Ada.html");
    const Text missing = files.location("c:\\missing\\Ada.html");

    // Then each is the page's full path on the real drive C, ".." at the root staying there
    EXPECT_EQ(plain, "c:\\Ada Lovelace.html");
    EXPECT_EQ(dotted, "c:\\Ada.html");
    EXPECT_EQ(missing, "c:\\missing\\Ada.html");
}

}  // namespace
