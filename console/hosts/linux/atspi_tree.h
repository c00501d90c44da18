// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/geometry.h"
#include "console/model/message_box.h"

namespace console::linux_hosts::atspi {

// The objects a screen reader finds of the program: the application, its frame "Untitled"
// holding the terminal with the screen's text, and while an error box is open a dialog named
// like the box with one label (its whole text) and a push button for each of its buttons.
enum class Kind { application, frame, terminal, dialog, label, button };
struct Object {
    Kind kind = Kind::application;
    int button = 0;  // A push button's index: 0 for Yes or OK, 1 for No.
    friend bool operator==(const Object&, const Object&) = default;
};

// Their paths on the accessibility bus, and the object a path names (whether or not it is
// there now).
std::string path_of(Object object);
std::optional<Object> object_at(std::string_view path);

// Which of the program's windows has the keyboard.
enum class Keyboard { none, main_window, box };

// What the tree holds now, as plain data: where the keyboard is, and the box while one is open
// with its focused button.
struct Tree {
    Keyboard keyboard = Keyboard::none;
    std::optional<MessageBox> box;
    int box_focus = 0;
};

// Whether the object is there: the box's objects only while the box is, and a No button only
// in a Yes/No box.
bool exists(const Tree& tree, Object object);
std::vector<Object> children(const Tree& tree, Object object);
// The object's parent within the program; none for the application, whose parent is the
// desktop.
std::optional<Object> parent(Object object);
// Where the object stands among its parent's children; the application is the desktop's 0.
int index_in_parent(const Tree& tree, Object object);
std::string name(const Tree& tree, Object object);

// Roles and states as AT-SPI numbers them.
enum Role : std::uint32_t {
    role_dialog = 16,
    role_frame = 23,
    role_label = 29,
    role_push_button = 43,
    role_terminal = 60,
    role_application = 75,
};
enum State : unsigned {
    state_active = 1,
    state_enabled = 8,
    state_focusable = 11,
    state_focused = 12,
    state_multi_line = 17,
    state_sensitive = 24,
    state_showing = 25,
    state_visible = 30,
    state_selectable_text = 38,
};
Role role(Object object);
const char* role_name(Role role);
// The object's states as AT-SPI sends them: a set of bits in two words.
using StateSet = std::array<std::uint32_t, 2>;
StateSet states(const Tree& tree, Object object);
bool has_state(const StateSet& set, State state);

// The interfaces the object speaks besides Accessible.
std::vector<const char*> interfaces(Object object);
bool has_interface(Object object, std::string_view interface);

// Where the program's windows stand: the picture within the main window, and the window on the
// screen where the window system tells it.
struct Placing {
    Placement picture;
    std::optional<Rect> window;
};
// AT-SPI's coordinate types: the screen's, or the window's.
constexpr std::uint32_t coordinates_screen = 0;
// Where an object is: the frame the whole window, the others the picture.
Rect extents(const Placing& placing, Object object, std::uint32_t coordinates);

}  // namespace console::linux_hosts::atspi
