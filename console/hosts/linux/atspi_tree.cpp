// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/linux/atspi_tree.h"

#include <algorithm>

#include "console/model/picture.h"

namespace console::linux_hosts::atspi {

namespace {

constexpr std::string_view prefix = "/org/a11y/atspi/accessible/";
constexpr std::string_view button_prefix = "box_button_";

constexpr std::array<std::pair<Kind, std::string_view>, 5> named = {{
    {Kind::application, "root"},
    {Kind::frame, "frame"},
    {Kind::terminal, "terminal"},
    {Kind::dialog, "box"},
    {Kind::label, "box_text"},
}};

bool in_box(Kind kind) {
    return kind == Kind::dialog || kind == Kind::label || kind == Kind::button;
}

int button_count(const MessageBox& box) {
    return box.buttons == BoxButtons::yes_no ? 2 : 1;
}

}  // namespace

std::string path_of(Object object) {
    if (object.kind == Kind::button)
        return std::string(prefix) + std::string(button_prefix) + std::to_string(object.button);
    for (const auto& [kind, name] : named)
        if (kind == object.kind) return std::string(prefix) + std::string(name);
    return {};
}

std::optional<Object> object_at(std::string_view path) {
    if (!path.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = path.substr(prefix.size());
    for (const auto& [kind, name] : named)
        if (rest == name) return Object{kind};
    if (rest == std::string(button_prefix) + "0") return Object{Kind::button, 0};
    if (rest == std::string(button_prefix) + "1") return Object{Kind::button, 1};
    return std::nullopt;
}

bool exists(const Tree& tree, Object object) {
    if (!in_box(object.kind)) return true;
    if (!tree.box) return false;
    return object.kind != Kind::button || object.button < button_count(*tree.box);
}

std::vector<Object> children(const Tree& tree, Object object) {
    if (!exists(tree, object)) return {};
    switch (object.kind) {
        case Kind::application:
            if (tree.box) return {{Kind::frame}, {Kind::dialog}};
            return {{Kind::frame}};
        case Kind::frame:
            return {{Kind::terminal}};
        case Kind::dialog: {
            std::vector<Object> all = {{Kind::label}};
            for (int button = 0; button < button_count(*tree.box); ++button)
                all.push_back({Kind::button, button});
            return all;
        }
        default:
            return {};
    }
}

std::optional<Object> parent(Object object) {
    switch (object.kind) {
        case Kind::frame:
        case Kind::dialog:
            return Object{Kind::application};
        case Kind::terminal:
            return Object{Kind::frame};
        case Kind::label:
        case Kind::button:
            return Object{Kind::dialog};
        case Kind::application:
            break;
    }
    return std::nullopt;
}

int index_in_parent(const Tree& tree, Object object) {
    const std::optional<Object> up = parent(object);
    if (!up) return object.kind == Kind::application ? 0 : -1;
    const std::vector<Object> siblings = children(tree, *up);
    const auto at = std::find(siblings.begin(), siblings.end(), object);
    return at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin());
}

std::string name(const Tree& tree, Object object) {
    switch (object.kind) {
        case Kind::application:
            return "Personal Page";
        case Kind::frame:
            return "Untitled";
        case Kind::terminal:
            return "";
        case Kind::dialog:
            return tree.box ? tree.box->title : "";
        case Kind::label:
            return tree.box ? tree.box->text : "";
        case Kind::button:
            if (!tree.box) return "";
            if (tree.box->buttons == BoxButtons::ok) return "OK";
            return object.button == 0 ? "Yes" : "No";
    }
    return "";
}

Role role(Object object) {
    switch (object.kind) {
        case Kind::application:
            return role_application;
        case Kind::frame:
            return role_frame;
        case Kind::terminal:
            return role_terminal;
        case Kind::dialog:
            return role_dialog;
        case Kind::label:
            return role_label;
        case Kind::button:
            return role_push_button;
    }
    return role_application;
}

const char* role_name(Role role) {
    switch (role) {
        case role_application:
            return "application";
        case role_frame:
            return "frame";
        case role_terminal:
            return "terminal";
        case role_dialog:
            return "dialog";
        case role_label:
            return "label";
        case role_push_button:
            return "push button";
    }
    return "unknown";
}

StateSet states(const Tree& tree, Object object) {
    StateSet set{};
    const auto add = [&set](State state) { set[state / 32] |= 1u << (state % 32); };
    if (object.kind == Kind::application) return set;
    for (const State state : {state_enabled, state_sensitive, state_showing, state_visible})
        add(state);
    switch (object.kind) {
        case Kind::frame:
            if (tree.keyboard == Keyboard::main_window) add(state_active);
            break;
        case Kind::terminal:
            add(state_focusable);
            add(state_multi_line);
            add(state_selectable_text);
            if (tree.keyboard == Keyboard::main_window) add(state_focused);
            break;
        case Kind::dialog:
            if (tree.keyboard == Keyboard::box) add(state_active);
            break;
        case Kind::button:
            add(state_focusable);
            if (tree.keyboard == Keyboard::box && object.button == tree.box_focus)
                add(state_focused);
            break;
        default:
            break;
    }
    return set;
}

bool has_state(const StateSet& set, State state) {
    return (set[state / 32] >> (state % 32)) & 1u;
}

std::vector<const char*> interfaces(Object object) {
    switch (object.kind) {
        case Kind::application:
            return {"org.a11y.atspi.Application"};
        case Kind::terminal:
            return {"org.a11y.atspi.Text", "org.a11y.atspi.Component"};
        case Kind::frame:
        case Kind::dialog:
            return {"org.a11y.atspi.Component"};
        case Kind::button:
            return {"org.a11y.atspi.Action"};
        case Kind::label:
            break;
    }
    return {};
}

bool has_interface(Object object, std::string_view interface) {
    if (interface == "org.a11y.atspi.Accessible") return true;
    const std::vector<const char*> all = interfaces(object);
    return std::any_of(all.begin(), all.end(),
                       [interface](const char* one) { return interface == one; });
}

Rect extents(const Placing& placing, Object object, std::uint32_t coordinates) {
    const int factor = placing.picture.factor;
    Rect r{placing.picture.left, placing.picture.top, picture_width * factor,
           picture_height * factor};
    if (object.kind == Kind::frame && placing.window)
        r = {0, 0, placing.window->width, placing.window->height};
    if (coordinates == coordinates_screen && placing.window) {
        r.x += placing.window->x;
        r.y += placing.window->y;
    }
    return r;
}

}  // namespace console::linux_hosts::atspi
