// SPDX-License-Identifier: GPL-2.0-or-later
// The window's arithmetic on Windows: for each density and frame the system reports, where the
// window goes, its client area and its picture, written out as the system would be told them.
#include "console/hosts/win32/window_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace console {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

}  // namespace console

namespace console::win32 {

std::ostream& operator<<(std::ostream& out, const Layout& l) {
    return out << "window " << l.window << " client " << l.client_width << "x" << l.client_height
               << " picture " << l.picture << " factor " << l.factor;
}

namespace {

struct WindowedCase {
    const char* what;
    FrameFacts facts;
    int left, top;
    Layout expected;
};

TEST(WindowLayout, TheFramedWindowFitsItsDensitysPictureWhateverTheSystemsDensity) {
    const Insets thin{3, 26, 3, 3};  // The frame at 96 dpi.
    const std::vector<WindowedCase> cases = {
        {"96 dpi on a 96 dpi system",
         {96, thin, thin},
         100,
         50,
         {{100, 50, 646, 429}, 640, 400, {0, 0, 640, 400}, 1}},
        {"120 dpi on a 96 dpi system: the frame for 120, not the one it has",
         {120, Insets{4, 32, 4, 4}, thin},
         100,
         50,
         {{100, 50, 648, 436}, 640, 400, {0, 0, 640, 400}, 1}},
        {"144 dpi on a 144 dpi system",
         {144, Insets{5, 39, 5, 5}, Insets{5, 39, 5, 5}},
         100,
         50,
         {{100, 50, 650, 444}, 640, 400, {0, 0, 640, 400}, 1}},
        {"144 dpi on a 96 dpi system",
         {144, Insets{5, 39, 5, 5}, thin},
         100,
         50,
         {{100, 50, 650, 444}, 640, 400, {0, 0, 640, 400}, 1}},
        {"192 dpi on a 192 dpi system",
         {192, Insets{6, 52, 6, 6}, Insets{6, 52, 6, 6}},
         100,
         50,
         {{100, 50, 1292, 858}, 1280, 800, {0, 0, 1280, 800}, 2}},
        {"192 dpi on a 96 dpi system: the laptop's window moved to a 200 % monitor",
         {192, Insets{6, 52, 6, 6}, thin},
         100,
         50,
         {{100, 50, 1292, 858}, 1280, 800, {0, 0, 1280, 800}, 2}},
        {"288 dpi on a 96 dpi system",
         {288, Insets{9, 78, 9, 9}, thin},
         100,
         50,
         {{100, 50, 1938, 1287}, 1920, 1200, {0, 0, 1920, 1200}, 3}},
        {"96 dpi on a 144 dpi system: back on the 100 % monitor",
         {96, thin, Insets{5, 39, 5, 5}},
         100,
         50,
         {{100, 50, 646, 429}, 640, 400, {0, 0, 640, 400}, 1}},
        {"a monitor left of the main one",
         {144, Insets{5, 39, 5, 5}, thin},
         -1500,
         20,
         {{-1500, 20, 650, 444}, 640, 400, {0, 0, 640, 400}, 1}},
        {"no frame for a density (older systems): the frame it has",
         {192, std::nullopt, thin},
         100,
         50,
         {{100, 50, 1286, 829}, 1280, 800, {0, 0, 1280, 800}, 2}},
    };
    for (const WindowedCase& c : cases)
        EXPECT_EQ(windowed_layout(c.facts, c.left, c.top), c.expected) << c.what;
}

struct FullScreenCase {
    const char* what;
    Rect monitor;
    Layout expected;
};

TEST(WindowLayout, FullScreenCentresThePictureAtTheLargestWholeFactorThatFits) {
    const std::vector<FullScreenCase> cases = {
        {"1920x1080",
         {0, 0, 1920, 1080},
         {{0, 0, 1920, 1080}, 1920, 1080, {320, 140, 1280, 800}, 2}},
        {"3840x2160 right of the main monitor",
         {1920, 0, 3840, 2160},
         {{1920, 0, 3840, 2160}, 3840, 2160, {320, 80, 3200, 2000}, 5}},
        {"1280x1024", {0, 0, 1280, 1024}, {{0, 0, 1280, 1024}, 1280, 1024, {0, 112, 1280, 800}, 2}},
        {"800x600", {0, 0, 800, 600}, {{0, 0, 800, 600}, 800, 600, {80, 100, 640, 400}, 1}},
        {"smaller than the picture",
         {0, 0, 600, 380},
         {{0, 0, 600, 380}, 600, 380, {0, 0, 640, 400}, 1}},
    };
    for (const FullScreenCase& c : cases)
        EXPECT_EQ(full_screen_layout(c.monitor), c.expected) << c.what;
}

struct CellsCase {
    const char* what;
    Layout layout;
    CellArea area;
    Rect expected;
};

TEST(WindowLayout, ChangedCellsRepaintTheirPixelsOfTheClientArea) {
    const Insets thin{3, 26, 3, 3};
    const Layout at_96 = windowed_layout({96, thin, thin}, 100, 50);
    const Layout at_192 = windowed_layout({192, thin, thin}, 100, 50);
    const Layout full_hd = full_screen_layout({0, 0, 1920, 1080});
    const Layout small = full_screen_layout({0, 0, 600, 380});
    const std::vector<CellsCase> cases = {
        {"the first cell", at_96, {1, 1, 1, 1}, {0, 0, 8, 16}},
        {"the last cell", at_96, {25, 25, 80, 80}, {632, 384, 8, 16}},
        {"a block of rows and columns", at_96, {3, 4, 10, 12}, {72, 32, 24, 32}},
        {"a whole row", at_96, {2, 2, 1, 80}, {0, 16, 640, 16}},
        {"every cell", at_96, {}, {0, 0, 640, 400}},
        {"the last cell at 200 %", at_192, {25, 25, 80, 80}, {1264, 768, 16, 32}},
        {"a cell in full screen, where the picture is centred",
         full_hd,
         {1, 1, 1, 1},
         {320, 140, 16, 32}},
        {"every cell in full screen", full_hd, {}, {320, 140, 1280, 800}},
        {"a cell at the edge of a monitor smaller than the picture",
         small,
         {24, 24, 75, 75},
         {592, 368, 8, 12}},
        {"a cell beyond a monitor smaller than the picture", small, {25, 25, 80, 80}, {}},
    };
    for (const CellsCase& c : cases)
        EXPECT_EQ(cells_in_client(c.layout, c.area), c.expected) << c.what;
}

TEST(WindowLayout, TheFactorIsTheLargestWholeNumberNotAboveTheScale) {
    const std::vector<std::pair<unsigned, int>> cases = {
        {0, 1},   {72, 1},  {96, 1},  {120, 1}, {144, 1}, {191, 1},
        {192, 2}, {240, 2}, {287, 2}, {288, 3}, {384, 4},
    };
    for (const auto& [dpi, factor] : cases) EXPECT_EQ(density_factor(dpi), factor) << dpi;
}

TEST(WindowLayout, OnlyASizeChangeOfAWindowThatIsNotMinimisedIsFittedAgain) {
    EXPECT_TRUE(refit_wanted(false, true));
    EXPECT_FALSE(refit_wanted(false, false)) << "a move or an activation";
    EXPECT_FALSE(refit_wanted(true, true)) << "minimised";
    EXPECT_FALSE(refit_wanted(true, false));
}

}  // namespace
}  // namespace console::win32
