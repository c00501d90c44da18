// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <functional>
#include <string>

#include "console/hosts/linux/atspi_tree.h"

struct sd_bus;

namespace console::linux_hosts::atspi {

// What the program's objects answer a reader from, kept up to date by the window thread: the
// tree, where the windows are, the terminal's reader text and caret, and the desktop the
// registry named.
struct Shown {
    Tree tree;
    Placing placing;
    std::u32string text;  // The screen's reader text, as the window shows it now.
    std::size_t caret = 0;
    std::string desktop_name;
    std::string desktop_path;
    int application_id = 0;
    // A reader's "click" on the box's button with this index (0 for Yes or OK).
    std::function<void(int button)> press_box_button;
};

// The objects' interfaces on the accessibility bus (Accessible, Application, Text, Component,
// Action, and an empty Cache): thin handlers that read their answers from `shown`.
class Objects {
public:
    explicit Objects(Shown& shown);
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;

    // Puts the objects on a bus just connected; they go with it.
    void add_to(sd_bus* bus);

    struct Node {
        Object object;
        Shown* shown = nullptr;
    };

private:
    std::array<Node, 7> nodes_;
};

}  // namespace console::linux_hosts::atspi
