// How a page path with its drive, separators and Windows-1252 bytes lands on drive C, and how
// the location reads back on the screen.
#include <gtest/gtest.h>

#include "console/drive_c.h"
#include "console/errors.h"
#include "console/file_channels.h"
#include "support/test_host.h"

namespace {

using console::FileChannels;
using console::Text;
using testing_support::TempFolder;

TEST(PageLocation, EveryByteOfANameComesBackAsTyped) {
    // Given a name that holds every byte but NUL and the separators
    TempFolder drive;
    const FileChannels files(drive.path());
    Text name;
    for (int b = 1; b < 256; ++b)
        if (b != '/' && b != '\\') name += static_cast<char>(b);

    // When its location is asked
    const Text location = files.location("c:\\" + name + ".html");

    // Then the name reads back byte for byte behind drive C
    EXPECT_EQ(location, drive.path().string() + "/" + name + ".html");
}

TEST(PageLocation, AFolderWithACharacterOutsideTheCodePageShowsAQuestionMark) {
    // Given drive C in a folder whose name has a character that Windows-1252 lacks
    TempFolder outer;
    const auto folder = outer.path() / "\u03A9mega";
    std::filesystem::create_directory(folder);
    const FileChannels files(folder);

    // When a location on it is asked
    const Text location = files.location("c:\\page.html");

    // Then that character is a question mark, and the rest as it is
    EXPECT_EQ(location, outer.path().string() + "/?mega/page.html");
}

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
        TempFolder drive;
        const FileChannels files(drive.path());

        // When the name is resolved
        unsigned error = 99;
        const auto path = console::resolve_on_drive_c(files.drive_c(), row.name, error);

        // Then it lands where the table says, never above drive C
        EXPECT_EQ(error, row.error);
        const auto expected =
            row.below_drive_c.empty() ? drive.path() : drive.path() / row.below_drive_c;
        EXPECT_EQ(path.string(), expected.string());
    }
}

TEST(PagePath, TheLocationIsTheAbsolutePathInTheSystemsCodePage) {
    // Given drive C given as a relative folder, and a name with bytes beyond ASCII
    TempFolder drive;
    const auto relative = drive.path().lexically_relative(std::filesystem::current_path());
    const FileChannels files(relative);

    // When its location is asked
    const Text location = files.location("c:\\sub\\Caf\xE9 \x80.html");

    // Then it is the absolute path, with the name's bytes as typed
    EXPECT_EQ(location, drive.path().string() + "/sub/Caf\xE9 \x80.html");
}

}  // namespace
