// SPDX-License-Identifier: GPL-2.0-or-later
// How the location of a page on drive C reads back on the screen, where drive C is a folder.
#include <gtest/gtest.h>

#include "console/files/file_channels.h"
#include "support/temp_folder.h"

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
