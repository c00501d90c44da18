// SPDX-License-Identifier: GPL-2.0-or-later
// Which page names reach a file on a disk, judged from the full path the system made of them.
#include "console/files/windows/disk_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NameCase {
    const char* what;
    console::Text name;
    console::Text full_path;  // As GetFullPathNameA gives it.
    bool disk_file;
};

TEST(PageNameOnWindows, ADevicePathOrAStreamIsNoDiskFile) {
    const std::vector<NameCase> cases = {
        {"a plain page", "c:\\Ada.html", "c:\\Ada.html", true},
        {"a page in a folder", "c:\\pages\\Ada.html", "c:\\pages\\Ada.html", true},
        {"a name with dots", "c:\\a.b.c.html", "c:\\a.b.c.html", true},
        {"an empty name", "c:\\.html", "c:\\.html", true},
        {"a drive in capitals", "C:\\Ada.html", "C:\\Ada.html", true},
        {"a relative name", "Ada.html", "C:\\users\\ann\\Ada.html", true},
        {"the literal prefix", "\\\\?\\c:\\Ada.html", "\\\\?\\c:\\Ada.html", true},
        {"Con where the system keeps it a file", "c:\\Con.html", "c:\\Con.html", true},
        {"the null device", "c:\\nul.html", "\\\\.\\nul", false},
        {"the null device in mixed case", "c:\\Nul.html", "\\\\.\\Nul", false},
        {"a serial port", "c:\\COM1.html", "\\\\.\\COM1", false},
        {"a printer port in a folder", "c:\\x\\LPT9.txt", "\\\\.\\LPT9", false},
        {"the console", "c:\\Con.html", "\\\\.\\Con", false},
        {"a device named directly", "\\\\.\\pipe\\page", "\\\\.\\pipe\\page", false},
        {"a stream of another file", "c:\\Re: Bob.html", "c:\\Re: Bob.html", false},
        {"a stream in a folder", "c:\\a\\b:c.html", "c:\\a\\b:c.html", false},
        {"a stream the full path keeps", "c:\\x.html", "c:\\x.html:y", false},
        {"a stream after the literal prefix", "\\\\?\\c:\\a:b", "\\\\?\\c:\\a:b", false},
        {"no full path, a plain name", "c:\\Ada.html", "", true},
        {"no full path, a stream", "c:\\a:b.html", "", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(console::names_disk_file(c.name, c.full_path), c.disk_file) << c.what;
}

}  // namespace
