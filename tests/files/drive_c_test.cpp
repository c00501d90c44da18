// SPDX-License-Identifier: GPL-2.0-or-later
// How a page path with its drive, separators and Windows-1252 bytes lands on drive C where drive
// C is a folder: pure, the same on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/files/drive_c.h"
#include "console/model/errors.h"

namespace {

using console::Text;

struct PathCase {
    Text name;
    std::string below_drive_c;  // In UTF-8, "/" between folders.
    unsigned error;
};

TEST(PagePath, ResolvesInsideDriveC) {
    const std::vector<PathCase> cases = {
        {"c:\\page.html", "page.html", 0},
        {"C:\\page.html", "page.html", 0},
        {"c:/page.html", "page.html", 0},
        {"c:page.html", "page.html", 0},
        {"page.html", "page.html", 0},
        {"c:\\.html", ".html", 0},
        {"c:\\a\\b/c.html", "a/b/c.html", 0},
        {"c:\\\\a//.\\b\\.\\c.html", "a/b/c.html", 0},
        {"c:\\a\\..\\b.html", "b.html", 0},
        {"c:\\..\\..\\up.html", "up.html", 0},
        {"c:\\a\\..\\..\\..\\b\\up.html", "b/up.html", 0},
        {"c:\\..html", "..html", 0},
        {"c:\\...\\x.html", ".../x.html", 0},
        {"c:\\", "", 0},
        {"c:\\Caf\xE9\\\x80.html", "Caf\u00E9/\u20AC.html", 0},
        {"c:\\\x81\x8D\x8F\x90\x9D.html", "\u0081\u008D\u008F\u0090\u009D.html", 0},
        {"c:\\\x8A\x9F\xA0\xFF.html", "\u0160\u0178\u00A0\u00FF.html", 0},
        {"c:\\\x01\x7F.html", "\x01\x7F.html", 0},
        {Text("c:\\a\0b.html", 11), Text("a\0b.html", 8), console::error_file_not_found},
        {"e:\\page.html", "page.html", console::error_device_unavailable},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Given drive C
        const std::filesystem::path drive = "/home/ann/drive c";

        // When the name is resolved
        unsigned error = 99;
        const auto path = console::resolve_on_drive_c(drive, row.name, error);

        // Then it lands where the table says, never above drive C
        EXPECT_EQ(error, row.error);
        const auto expected = row.below_drive_c.empty() ? drive : drive / row.below_drive_c;
        // Compared part by part: the folders' separator is the system's own.
        EXPECT_TRUE(path == expected) << path.string() << " is not " << expected.string();
    }
}

}  // namespace
