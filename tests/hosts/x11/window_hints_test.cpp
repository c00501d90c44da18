// SPDX-License-Identifier: GPL-2.0-or-later
// What the windows tell the window manager: their size hints, icon and class; the density
// read from the desktop's resources; the monitor a window is on.
#include "console/hosts/x11/window_hints.h"

#include <gtest/gtest.h>

#include "console/model/icon.h"

namespace {

using console::Rect;
using console::x11::centred_on;
using console::x11::class_property;
using console::x11::density_factor;
using console::x11::icon_property;
using console::x11::monitor_of;
using console::x11::normal_hints;

TEST(DensityFactor, IsTheWholePartOfTheDesktopsDpiOver96) {
    struct Row {
        const char* resources;
        int expected;
    };
    const Row rows[] = {
        {"Xft.dpi:\t192\n", 2},
        {"Xft.dpi:\t144\n", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t288\n", 3},
        {"Xft.dpi:\t191.9\n", 1},
        {"Xft.dpi: 192", 2},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {"Xcursor.size:\t48\n", 1},
        {"Xft.dpi:\tmany\n", 1},
        {"Xft.dpi:\t48\n", 1},
        {"Xft.dpi:\t9600\n", 8},
        {"", 1},
        {nullptr, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, density_factor(row.resources))
            << (row.resources ? row.resources : "no resources");
}

TEST(NormalHints, HoldTheWindowAtItsSizeUnlessFullScreenIsWanted) {
    using Hints = std::array<std::uint32_t, 18>;
    struct Row {
        const char* what;
        console::x11::SizeHints hints;
        Hints expected;
    };
    const Row rows[] = {
        {"held at 640x400, placed",
         {640, 400, true, Rect{320, 312, 0, 0}},
         {4 | 8 | 16 | 32, 320, 312, 640, 400, 640, 400, 640, 400}},
        {"held at double size",
         {1280, 800, true, std::nullopt},
         {8 | 16 | 32, 0, 0, 1280, 800, 1280, 800, 1280, 800}},
        {"free to grow for full screen", {640, 400, false, std::nullopt}, {8, 0, 0, 640, 400}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.expected, normal_hints(row.hints)) << row.what;
}

TEST(IconProperty, HoldsEachSizeOpaqueAfterItsWidthAndHeight) {
    const std::vector<std::uint32_t> values = icon_property({16, 32});
    ASSERT_EQ(2 + 16 * 16 + 2 + 32 * 32, values.size());
    EXPECT_EQ(16u, values[0]);
    EXPECT_EQ(16u, values[1]);
    const std::vector<std::uint32_t> small = console::icon_pixels(16);
    const std::vector<std::uint32_t> large = console::icon_pixels(32);
    for (std::size_t n = 0; n < small.size(); ++n)
        ASSERT_EQ(0xFF000000u | small[n], values[2 + n]) << n;
    EXPECT_EQ(32u, values[2 + 256]);
    EXPECT_EQ(32u, values[3 + 256]);
    for (std::size_t n = 0; n < large.size(); ++n)
        ASSERT_EQ(0xFF000000u | large[n], values[4 + 256 + n]) << n;
}

TEST(ClassProperty, IsTheInstanceAndTheClassEachEndedByAZero) {
    EXPECT_EQ(std::string("personal_page\0org.example.personal_page\0", 40),
              class_property("personal_page", "org.example.personal_page"));
}

TEST(MonitorOf, IsTheMonitorHoldingMostOfTheWindow) {
    const std::vector<Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Row {
        const char* what;
        std::vector<Rect> monitors;
        Rect window;
        std::optional<Rect> expected;
    };
    const Row rows[] = {
        {"on the first", two, {100, 100, 640, 400}, two[0]},
        {"on the second", two, {2000, 100, 640, 400}, two[1]},
        {"mostly on the second", two, {1700, 100, 640, 400}, two[1]},
        {"mostly on the first", two, {1500, 100, 640, 400}, two[0]},
        {"on none: the first", two, {5000, 5000, 640, 400}, two[0]},
        {"no monitors", {}, {0, 0, 640, 400}, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, monitor_of(row.monitors, row.window)) << row.what;
}

TEST(CentredOn, PutsTheWindowInTheMiddleOfTheMonitor) {
    EXPECT_EQ((Rect{320, 312, 640, 400}), centred_on({0, 0, 1280, 1024}, 640, 400));
    EXPECT_EQ((Rect{2180, 312, 760, 400}), centred_on({1920, 0, 1280, 1024}, 760, 400));
}

}  // namespace
