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

TEST(WindowSystems, TheOneLineWhenNoWindowOpensGivesEachTriedSystemsReasonInTurn) {
    using console::opening_failure;
    const console::WindowSystemChoice wayland_then_x11{{WindowSystem::wayland, WindowSystem::x11},
                                                       {}};
    struct Row {
        const char* what;
        console::WindowSystemChoice choice;
        std::vector<console::Attempt> tried;
        std::string expected;
    };
    const Row rows[] = {
        {"no X server",
         {{WindowSystem::x11}, {}},
         {{WindowSystem::x11, "no X display (DISPLAY is not set)"}},
         "The window cannot be opened: X11: no X display (DISPLAY is not set)"},
        {"no compositor and no X server",
         wayland_then_x11,
         {{WindowSystem::wayland, "no Wayland compositor at /run/user/1000/wayland-0"},
          {WindowSystem::x11, "no X server answers at :7"}},
         "The window cannot be opened: Wayland: no Wayland compositor at "
         "/run/user/1000/wayland-0; X11: no X server answers at :7"},
        {"a compositor that lacks a global, then no X server",
         wayland_then_x11,
         {{WindowSystem::wayland, "the compositor offers no shared memory (wl_shm)"},
          {WindowSystem::x11, "no X server answers at :7"}},
         "The window cannot be opened: Wayland: the compositor offers no shared memory "
         "(wl_shm); X11: no X server answers at :7"},
        {"a forced value that names none",
         choose_window_systems("mir", nullptr, nullptr),
         {},
         "The window cannot be opened: PERSONAL_PAGE_WINDOW_SYSTEM is \"mir\"; it may be \"x11\" "
         "or \"wayland\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, opening_failure(row.choice, row.tried)) << row.what;
}

}  // namespace
