// SPDX-License-Identifier: GPL-2.0-or-later
// The objects a screen reader finds of the program, as plain data: which are there with and
// without a box, their names, roles and states as the keyboard moves, and their paths.
#include "console/hosts/linux/atspi_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace console::linux_hosts::atspi;
using console::BoxButtons;
using console::MessageBox;

const MessageBox yes_no{"Unhandled Error #76", "Path not found", BoxButtons::yes_no};
const MessageBox ok{"Critical Error", "Out of memory", BoxButtons::ok};

Tree with_box(const MessageBox& box, Keyboard keyboard, int focus = 0) {
    return {keyboard, box, focus};
}

Tree keyboard_on(Keyboard keyboard) {
    return {keyboard, std::nullopt, 0};
}

// The subtree under an object as "role name [child ...]".
std::string outline(const Tree& tree, Object object) {
    std::string out = std::string(role_name(role(object))) + " '" + name(tree, object) + "'";
    const std::vector<Object> all = children(tree, object);
    if (all.empty()) return out;
    out += " [";
    for (std::size_t n = 0; n < all.size(); ++n) out += (n ? ", " : "") + outline(tree, all[n]);
    return out + "]";
}

TEST(AtspiTree, HoldsTheFrameAndItsTerminalAndTheBoxWhileOneIsOpen) {
    struct Row {
        const char* what;
        Tree tree;
        std::string expected;
    };
    const Row rows[] = {
        {"no box", {}, "application 'Personal Page' [frame 'Untitled' [terminal '']]"},
        {"a Yes/No box", with_box(yes_no, Keyboard::box),
         "application 'Personal Page' [frame 'Untitled' [terminal ''], dialog 'Unhandled Error "
         "#76' [label 'Path not found', push button 'Yes', push button 'No']]"},
        {"an OK box", with_box(ok, Keyboard::none),
         "application 'Personal Page' [frame 'Untitled' [terminal ''], dialog 'Critical Error' "
         "[label 'Out of memory', push button 'OK']]"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outline(row.tree, {Kind::application}), row.expected) << row.what;
}

TEST(AtspiTree, TheBoxsObjectsAreThereOnlyWhileItIsAndEachKnowsItsPlace) {
    const Tree none{};
    const Tree open = with_box(yes_no, Keyboard::box);
    const Tree open_ok = with_box(ok, Keyboard::box);
    EXPECT_FALSE(exists(none, {Kind::dialog}));
    EXPECT_FALSE(exists(none, {Kind::button, 0}));
    EXPECT_TRUE(exists(open, {Kind::button, 1}));
    EXPECT_FALSE(exists(open_ok, {Kind::button, 1})) << "an OK box has no second button";
    EXPECT_TRUE(exists(none, {Kind::terminal}));

    EXPECT_EQ(index_in_parent(none, {Kind::application}), 0) << "the desktop's child";
    EXPECT_EQ(index_in_parent(open, {Kind::dialog}), 1);
    EXPECT_EQ(index_in_parent(open, {Kind::button, 1}), 2);
    EXPECT_EQ(index_in_parent(none, {Kind::dialog}), -1);
    EXPECT_EQ(parent({Kind::terminal}), Object{Kind::frame});
    EXPECT_EQ(parent({Kind::application}), std::nullopt);
}

TEST(AtspiTree, TheWindowWithTheKeyboardIsActiveAndItsObjectFocused) {
    struct Row {
        const char* what;
        Tree tree;
        Object object;
        std::vector<State> present;
        std::vector<State> absent;
    };
    const Row rows[] = {
        {"the frame with the keyboard",
         keyboard_on(Keyboard::main_window),
         {Kind::frame},
         {state_active, state_showing, state_enabled},
         {state_focused}},
        {"the terminal with the keyboard",
         keyboard_on(Keyboard::main_window),
         {Kind::terminal},
         {state_focused, state_focusable, state_multi_line, state_selectable_text},
         {}},
        {"the frame without it",
         keyboard_on(Keyboard::none),
         {Kind::frame},
         {state_showing},
         {state_active}},
        {"the terminal while the box has it",
         with_box(yes_no, Keyboard::box),
         {Kind::terminal},
         {state_focusable},
         {state_focused}},
        {"the box with it", with_box(yes_no, Keyboard::box), {Kind::dialog}, {state_active}, {}},
        {"the box's focused button",
         with_box(yes_no, Keyboard::box, 1),
         {Kind::button, 1},
         {state_focused, state_focusable},
         {}},
        {"the other button",
         with_box(yes_no, Keyboard::box, 1),
         {Kind::button, 0},
         {state_focusable},
         {state_focused}},
        {"a focused button while the box lacks the keyboard",
         with_box(yes_no, Keyboard::main_window),
         {Kind::button, 0},
         {},
         {state_focused}},
        {"the application has none",
         keyboard_on(Keyboard::main_window),
         {Kind::application},
         {},
         {state_showing, state_active}},
    };
    for (const Row& row : rows) {
        const StateSet set = states(row.tree, row.object);
        for (const State state : row.present)
            EXPECT_TRUE(has_state(set, state)) << row.what << " " << state;
        for (const State state : row.absent)
            EXPECT_FALSE(has_state(set, state)) << row.what << " " << state;
    }
}

TEST(AtspiTree, EachObjectHasAPathOfItsOwnAndItsInterfaces) {
    const Object all[] = {{Kind::application}, {Kind::frame},     {Kind::terminal}, {Kind::dialog},
                          {Kind::label},       {Kind::button, 0}, {Kind::button, 1}};
    for (const Object object : all)
        EXPECT_EQ(object_at(path_of(object)), object) << path_of(object);
    EXPECT_EQ(object_at("/org/a11y/atspi/accessible/box_button_2"), std::nullopt);
    EXPECT_EQ(object_at("/org/a11y/atspi/cache"), std::nullopt);
    EXPECT_TRUE(has_interface({Kind::terminal}, "org.a11y.atspi.Text"));
    EXPECT_TRUE(has_interface({Kind::label}, "org.a11y.atspi.Accessible"));
    EXPECT_FALSE(has_interface({Kind::label}, "org.a11y.atspi.Text"));
    EXPECT_TRUE(has_interface({Kind::button, 0}, "org.a11y.atspi.Action"));
}

}  // namespace
