// SPDX-License-Identifier: GPL-2.0-or-later
// Which window system the Linux program tries, from its environment.
#include "console/hosts/linux/window_systems.h"

#include <gtest/gtest.h>

namespace {

using console::choose_window_systems;
using console::WindowSystem;

TEST(WindowSystems, WaylandFirstInAWaylandSessionX11OtherwiseAndEitherWhenForced) {
    using List = std::vector<WindowSystem>;
    const List x11{WindowSystem::x11};
    const List wayland{WindowSystem::wayland};
    const List wayland_then_x11{WindowSystem::wayland, WindowSystem::x11};
    struct Row {
        const char* what;
        const char* forced;
        const char* wayland_display;
        const char* wayland_socket;
        List expected;
    };
    const Row rows[] = {
        {"nothing set", nullptr, nullptr, nullptr, x11},
        {"a Wayland display", nullptr, "wayland-0", nullptr, wayland_then_x11},
        {"a Wayland socket", nullptr, nullptr, "5", wayland_then_x11},
        {"an empty Wayland display", nullptr, "", nullptr, x11},
        {"forced to X11 in a Wayland session", "x11", "wayland-0", nullptr, x11},
        {"forced to Wayland", "wayland", nullptr, nullptr, wayland},
        {"forced to nothing", "", "wayland-0", nullptr, wayland_then_x11},
    };
    for (const Row& row : rows) {
        const console::WindowSystemChoice choice =
            choose_window_systems(row.forced, row.wayland_display, row.wayland_socket);
        EXPECT_EQ(row.expected, choice.to_try) << row.what;
        EXPECT_EQ("", choice.refused) << row.what;
    }
}

TEST(WindowSystems, AForcedValueThatNamesNoneIsRefusedWithTheVariablesName) {
    const console::WindowSystemChoice choice = choose_window_systems("X11", nullptr, nullptr);
    EXPECT_TRUE(choice.to_try.empty());
    EXPECT_EQ("PERSONAL_PAGE_WINDOW_SYSTEM is \"X11\"; it may be \"x11\" or \"wayland\"",
              choice.refused);
}

}  // namespace
