// SPDX-License-Identifier: GPL-2.0-or-later
// What a toplevel's configure says of the window, and who draws its frame.
#include "console/hosts/wayland/window_states.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using console::wayland::Decoration;
using console::wayland::draws_own_bar;
using console::wayland::toplevel_states;
using console::wayland::ToplevelStates;

std::string describe(const ToplevelStates& s) {
    std::ostringstream out;
    out << (s.full_screen ? "full screen " : "") << (s.maximized ? "maximized " : "")
        << (s.activated ? "activated " : "") << (s.tiled ? "tiled " : "") << ".";
    return out.str();
}

TEST(ToplevelStates, NamesTheStatesAConfigureCarries) {
    struct Row {
        const char* what;
        std::vector<std::uint32_t> states;
        ToplevelStates expected;
    };
    const Row rows[] = {
        {"none", {}, {}},
        {"activated", {4}, {.activated = true}},
        {"maximized and activated", {1, 4}, {.maximized = true, .activated = true}},
        {"full screen", {2}, {.full_screen = true}},
        {"resizing is no state of the window's", {3}, {}},
        {"tiled on the left", {5}, {.tiled = true}},
        {"tiled at the bottom", {8}, {.tiled = true}},
        {"tiled on every side, activated", {5, 6, 7, 8, 4}, {.activated = true, .tiled = true}},
        {"a state the program does not know", {9, 1000}, {}},
        {"each named twice", {2, 2, 4, 4}, {.full_screen = true, .activated = true}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describe(row.expected), describe(toplevel_states(row.states))) << row.what;
}

TEST(DrawsOwnBar, WhereTheCompositorDrawsNoFrameAndNeverInFullScreen) {
    struct Row {
        const char* what;
        Decoration decoration;
        bool full_screen;
        bool expected;
    };
    const Row rows[] = {
        {"no decorations offered", Decoration::none_offered, false, true},
        {"asked for the compositor's, no answer yet", Decoration::asked, false, false},
        {"the compositor answered client side", Decoration::client_side, false, true},
        {"the compositor draws the frame", Decoration::server_side, false, false},
        {"full screen without decorations", Decoration::none_offered, true, false},
        {"full screen, client side", Decoration::client_side, true, false},
        {"full screen, server side", Decoration::server_side, true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, draws_own_bar(row.decoration, row.full_screen)) << row.what;
}

}  // namespace
