// SPDX-License-Identifier: GPL-2.0-or-later
// The program's objects on the accessibility bus, spoken with sd-bus: each handler reads its
// arguments, asks the tree or the text for the answer, and replies.
#include "console/hosts/linux/atspi_objects.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/hosts/linux/atspi_bus.h"
#include "console/hosts/linux/atspi_text.h"
#include "console/model/screen_text.h"

namespace console::linux_hosts::atspi {

namespace {

using Node = Objects::Node;

const Node& of(void* data) {
    return *static_cast<const Node*>(data);
}
Shown& shown(void* data) {
    return *of(data).shown;
}
const std::u32string& text_of(void* data) {
    return shown(data).text;
}

// Answers a call with what `fill` appends to the reply.
template <typename Fill>
int reply_with(sd_bus_message* call, Fill&& fill) {
    sd_bus_message* reply = nullptr;
    if (const int r = sd_bus_message_new_method_return(call, &reply); r < 0) return r;
    fill(reply);
    const int r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// A reference to an object of this program's: its bus name and path (the null path for none).
int append_reference(sd_bus_message* m, const std::optional<Object>& object) {
    const char* name = nullptr;
    sd_bus_get_unique_name(sd_bus_message_get_bus(m), &name);
    return sd_bus_message_append(m, "(so)", name ? name : "",
                                 object ? path_of(*object).c_str() : null_path);
}

int reply_rect(sd_bus_message* m, const Rect& r) {
    return sd_bus_reply_method_return(m, "iiii", r.x, r.y, r.width, r.height);
}

// The span of the text, as text, start and end.
int reply_span(sd_bus_message* m, std::u32string_view text, TextSpan span) {
    return sd_bus_reply_method_return(
        m, "sii", utf8_of(text.substr(span.start, span.end - span.start)).c_str(),
        static_cast<std::int32_t>(span.start), static_cast<std::int32_t>(span.end));
}

#define PROPERTY_HANDLER(name)                                                      \
    int name(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, \
             [[maybe_unused]] void* data, sd_bus_error*)
#define METHOD_HANDLER(name) int name(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*)

// Accessible.
PROPERTY_HANDLER(name) {
    return sd_bus_message_append(reply, "s",
                                 atspi::name(shown(data).tree, of(data).object).c_str());
}
PROPERTY_HANDLER(empty_string) {
    return sd_bus_message_append(reply, "s", "");
}
PROPERTY_HANDLER(locale) {
    return sd_bus_message_append(reply, "s", "C");
}
PROPERTY_HANDLER(parent) {
    const Shown& s = shown(data);
    if (of(data).object.kind == Kind::application)
        return sd_bus_message_append(reply, "(so)", s.desktop_name.c_str(), s.desktop_path.c_str());
    return append_reference(reply, atspi::parent(of(data).object));
}
PROPERTY_HANDLER(child_count) {
    const auto count = children(shown(data).tree, of(data).object).size();
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(count));
}
METHOD_HANDLER(child_at_index) {
    std::int32_t index = 0;
    if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
    const std::vector<Object> all = children(shown(data).tree, of(data).object);
    return reply_with(m, [&](sd_bus_message* reply) {
        append_reference(reply, index >= 0 && static_cast<std::size_t>(index) < all.size()
                                    ? std::optional(all[static_cast<std::size_t>(index)])
                                    : std::nullopt);
    });
}
METHOD_HANDLER(get_children) {
    const std::vector<Object> all = children(shown(data).tree, of(data).object);
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_open_container(reply, 'a', "(so)");
        for (const Object child : all) append_reference(reply, child);
        sd_bus_message_close_container(reply);
    });
}
METHOD_HANDLER(index_in_parent) {
    return sd_bus_reply_method_return(
        m, "i",
        static_cast<std::int32_t>(atspi::index_in_parent(shown(data).tree, of(data).object)));
}
METHOD_HANDLER(relation_set) {
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_open_container(reply, 'a', "(ua(so))");
        sd_bus_message_close_container(reply);
    });
}
METHOD_HANDLER(get_role) {
    return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(role(of(data).object)));
}
METHOD_HANDLER(get_role_name) {
    return sd_bus_reply_method_return(m, "s", role_name(role(of(data).object)));
}
METHOD_HANDLER(get_state) {
    const StateSet set = states(shown(data).tree, of(data).object);
    return reply_with(
        m, [&](sd_bus_message* reply) { sd_bus_message_append(reply, "au", 2, set[0], set[1]); });
}
METHOD_HANDLER(empty_attributes) {
    return sd_bus_reply_method_return(m, "a{ss}", 0);
}
METHOD_HANDLER(get_application) {
    return reply_with(
        m, [&](sd_bus_message* reply) { append_reference(reply, Object{Kind::application}); });
}
METHOD_HANDLER(get_interfaces) {
    const std::vector<const char*> names = interfaces(of(data).object);
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_open_container(reply, 'a', "s");
        sd_bus_message_append(reply, "s", "org.a11y.atspi.Accessible");
        for (const char* one : names) sd_bus_message_append(reply, "s", one);
        sd_bus_message_close_container(reply);
    });
}

// Application.
PROPERTY_HANDLER(toolkit) {
    return sd_bus_message_append(reply, "s", "personal_page");
}
PROPERTY_HANDLER(version) {
    return sd_bus_message_append(reply, "s", "1.0");
}
PROPERTY_HANDLER(atspi_version) {
    return sd_bus_message_append(reply, "s", "2.1");
}
PROPERTY_HANDLER(get_id) {
    return sd_bus_message_append(reply, "i", shown(data).application_id);
}
int set_id(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* data,
           sd_bus_error*) {
    return sd_bus_message_read(value, "i", &shown(data).application_id);
}
METHOD_HANDLER(get_locale) {
    return sd_bus_reply_method_return(m, "s", "C");
}
METHOD_HANDLER(bus_address) {
    return sd_bus_reply_method_return(m, "s", "");
}

// Text.
PROPERTY_HANDLER(character_count) {
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(text_of(data).size()));
}
PROPERTY_HANDLER(caret_offset) {
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(shown(data).caret));
}
METHOD_HANDLER(get_text) {
    std::int32_t start = 0, end = 0;
    if (const int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
    TextWalk walk(text_of(data));
    return sd_bus_reply_method_return(m, "s", utf8_of(text_between(walk, start, end)).c_str());
}
METHOD_HANDLER(refuse) {
    return sd_bus_reply_method_return(m, "b", 0);
}
int text_around(sd_bus_message* m, void* data, Around where) {
    std::int32_t offset = 0;
    std::uint32_t boundary = 0;
    if (const int r = sd_bus_message_read(m, "iu", &offset, &boundary); r < 0) return r;
    TextWalk walk(text_of(data));
    return reply_span(m, walk.text(), unit_around(walk, offset, unit_of_boundary(boundary), where));
}
METHOD_HANDLER(text_before) {
    return text_around(m, data, Around::before);
}
METHOD_HANDLER(text_at) {
    return text_around(m, data, Around::at);
}
METHOD_HANDLER(text_after) {
    return text_around(m, data, Around::after);
}
METHOD_HANDLER(string_at) {
    std::int32_t offset = 0;
    std::uint32_t granularity = 0;
    if (const int r = sd_bus_message_read(m, "iu", &offset, &granularity); r < 0) return r;
    TextWalk walk(text_of(data));
    return reply_span(m, walk.text(),
                      unit_around(walk, offset, unit_of_granularity(granularity), Around::at));
}
METHOD_HANDLER(character_at_offset) {
    std::int32_t offset = 0;
    if (const int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
    TextWalk walk(text_of(data));
    return sd_bus_reply_method_return(m, "i", character_at(walk, offset));
}
METHOD_HANDLER(attribute_value) {
    return sd_bus_reply_method_return(m, "s", "");
}
METHOD_HANDLER(attribute_run) {
    // One run of no attributes over the whole text.
    const auto size = static_cast<std::int32_t>(text_of(data).size());
    return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, size);
}
METHOD_HANDLER(get_character_extents) {
    std::int32_t offset = 0;
    std::uint32_t coordinates = 0;
    if (const int r = sd_bus_message_read(m, "iu", &offset, &coordinates); r < 0) return r;
    TextWalk walk(text_of(data));
    return reply_rect(m, character_extents(walk, offset, shown(data).placing, coordinates));
}
METHOD_HANDLER(get_range_extents) {
    std::int32_t start = 0, end = 0;
    std::uint32_t coordinates = 0;
    if (const int r = sd_bus_message_read(m, "iiu", &start, &end, &coordinates); r < 0) return r;
    TextWalk walk(text_of(data));
    return reply_rect(m, range_extents(walk, start, end, shown(data).placing, coordinates));
}
METHOD_HANDLER(offset_at_point) {
    return sd_bus_reply_method_return(m, "i", -1);
}
METHOD_HANDLER(no_selections) {
    return sd_bus_reply_method_return(m, "i", 0);
}
METHOD_HANDLER(no_selection) {
    return sd_bus_reply_method_return(m, "ii", 0, 0);
}
METHOD_HANDLER(bounded_ranges) {
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_open_container(reply, 'a', "(iisv)");
        sd_bus_message_close_container(reply);
    });
}

// Component.
METHOD_HANDLER(contains) {
    std::int32_t x = 0, y = 0;
    std::uint32_t coordinates = 0;
    if (const int r = sd_bus_message_read(m, "iiu", &x, &y, &coordinates); r < 0) return r;
    const Rect r = extents(shown(data).placing, of(data).object, coordinates);
    return sd_bus_reply_method_return(m, "b",
                                      x >= r.x && y >= r.y && x < r.right() && y < r.bottom());
}
METHOD_HANDLER(accessible_at_point) {
    const std::vector<Object> all = children(shown(data).tree, of(data).object);
    return reply_with(m, [&](sd_bus_message* reply) {
        append_reference(reply, all.empty() ? std::nullopt : std::optional(all.front()));
    });
}
METHOD_HANDLER(get_extents) {
    std::uint32_t coordinates = 0;
    if (const int r = sd_bus_message_read(m, "u", &coordinates); r < 0) return r;
    const Rect r = extents(shown(data).placing, of(data).object, coordinates);
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_append(reply, "(iiii)", r.x, r.y, r.width, r.height);
    });
}
METHOD_HANDLER(get_position) {
    std::uint32_t coordinates = 0;
    if (const int r = sd_bus_message_read(m, "u", &coordinates); r < 0) return r;
    const Rect r = extents(shown(data).placing, of(data).object, coordinates);
    return sd_bus_reply_method_return(m, "ii", r.x, r.y);
}
METHOD_HANDLER(get_size) {
    const Rect r = extents(shown(data).placing, of(data).object, coordinates_screen);
    return sd_bus_reply_method_return(m, "ii", r.width, r.height);
}
METHOD_HANDLER(get_layer) {
    const Kind kind = of(data).object.kind;
    // Windows are on the window layer, the rest on the widgets'.
    return sd_bus_reply_method_return(m, "u",
                                      kind == Kind::frame || kind == Kind::dialog ? 7u : 3u);
}
METHOD_HANDLER(mdi_z_order) {
    return sd_bus_reply_method_return(m, "n", static_cast<std::int16_t>(0));
}
METHOD_HANDLER(alpha) {
    return sd_bus_reply_method_return(m, "d", 1.0);
}

// Action.
PROPERTY_HANDLER(one_action) {
    return sd_bus_message_append(reply, "i", 1);
}
METHOD_HANDLER(action_name) {
    return sd_bus_reply_method_return(m, "s", "click");
}
METHOD_HANDLER(action_key) {
    return sd_bus_reply_method_return(m, "s", "");
}
METHOD_HANDLER(get_actions) {
    return sd_bus_reply_method_return(m, "a(sss)", 1, "click", "click", "");
}
METHOD_HANDLER(do_action) {
    std::int32_t index = 0;
    if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
    const Shown& s = shown(data);
    const bool pressed = index == 0 && s.tree.box.has_value();
    // Answered first: the press may end the box, and with it this object.
    const int r = sd_bus_reply_method_return(m, "b", pressed);
    if (pressed && s.press_box_button) s.press_box_button(of(data).object.button);
    return r;
}

// Cache: nothing cached, which tells a reader to ask.
METHOD_HANDLER(cache_items) {
    return reply_with(m, [&](sd_bus_message* reply) {
        sd_bus_message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
        sd_bus_message_close_container(reply);
    });
}

#undef PROPERTY_HANDLER
#undef METHOD_HANDLER

constexpr auto unprivileged = SD_BUS_VTABLE_UNPRIVILEGED;

const sd_bus_vtable accessible_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", &name, 0, 0),
    SD_BUS_PROPERTY("Description", "s", &empty_string, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", &parent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", &child_count, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", &locale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", &empty_string, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", &child_at_index, unprivileged),
    SD_BUS_METHOD("GetChildren", "", "a(so)", &get_children, unprivileged),
    SD_BUS_METHOD("GetIndexInParent", "", "i", &index_in_parent, unprivileged),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", &relation_set, unprivileged),
    SD_BUS_METHOD("GetRole", "", "u", &get_role, unprivileged),
    SD_BUS_METHOD("GetRoleName", "", "s", &get_role_name, unprivileged),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", &get_role_name, unprivileged),
    SD_BUS_METHOD("GetState", "", "au", &get_state, unprivileged),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", &empty_attributes, unprivileged),
    SD_BUS_METHOD("GetApplication", "", "(so)", &get_application, unprivileged),
    SD_BUS_METHOD("GetInterfaces", "", "as", &get_interfaces, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable application_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", &toolkit, 0, 0),
    SD_BUS_PROPERTY("Version", "s", &version, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", &atspi_version, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", &get_id, &set_id, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", &get_locale, unprivileged),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", &bus_address, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable text_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", &character_count, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", &caret_offset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", &get_text, unprivileged),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", &refuse, unprivileged),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", &text_before, unprivileged),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", &text_at, unprivileged),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", &text_after, unprivileged),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", &string_at, unprivileged),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", &character_at_offset, unprivileged),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", &attribute_value, unprivileged),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", &attribute_run, unprivileged),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", &empty_attributes, unprivileged),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", &empty_attributes, unprivileged),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", &attribute_run, unprivileged),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", &get_character_extents, unprivileged),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", &get_range_extents, unprivileged),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", &offset_at_point, unprivileged),
    SD_BUS_METHOD("GetNSelections", "", "i", &no_selections, unprivileged),
    SD_BUS_METHOD("GetSelection", "i", "ii", &no_selection, unprivileged),
    SD_BUS_METHOD("AddSelection", "ii", "b", &refuse, unprivileged),
    SD_BUS_METHOD("RemoveSelection", "i", "b", &refuse, unprivileged),
    SD_BUS_METHOD("SetSelection", "iii", "b", &refuse, unprivileged),
    SD_BUS_METHOD("GetBoundedRanges", "iiiiuuu", "a(iisv)", &bounded_ranges, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable component_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", &contains, unprivileged),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", &accessible_at_point, unprivileged),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", &get_extents, unprivileged),
    SD_BUS_METHOD("GetPosition", "u", "ii", &get_position, unprivileged),
    SD_BUS_METHOD("GetSize", "", "ii", &get_size, unprivileged),
    SD_BUS_METHOD("GetLayer", "", "u", &get_layer, unprivileged),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", &mdi_z_order, unprivileged),
    SD_BUS_METHOD("GrabFocus", "", "b", &refuse, unprivileged),
    SD_BUS_METHOD("GetAlpha", "", "d", &alpha, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable action_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", &one_action, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", &action_name, unprivileged),
    SD_BUS_METHOD("GetName", "i", "s", &action_name, unprivileged),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", &action_name, unprivileged),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", &action_key, unprivileged),
    SD_BUS_METHOD("GetActions", "", "a(sss)", &get_actions, unprivileged),
    SD_BUS_METHOD("DoAction", "i", "b", &do_action, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable cache_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", &cache_items, unprivileged),
    SD_BUS_VTABLE_END,
};

// The object at a path with that interface, where it is now.
int find(sd_bus*, const char* path, const char* interface, void* data, void** found,
         sd_bus_error*) {
    auto& nodes = *static_cast<std::array<Node, 7>*>(data);
    const std::optional<Object> object = object_at(path);
    if (!object || !has_interface(*object, interface)) return 0;
    for (Node& node : nodes) {
        if (node.object != *object || !exists(node.shown->tree, *object)) continue;
        *found = &node;
        return 1;
    }
    return 0;
}

}  // namespace

Objects::Objects(Shown& shown)
    : nodes_{{{{Kind::application}, &shown},
              {{Kind::frame}, &shown},
              {{Kind::terminal}, &shown},
              {{Kind::dialog}, &shown},
              {{Kind::label}, &shown},
              {{Kind::button, 0}, &shown},
              {{Kind::button, 1}, &shown}}} {}

void Objects::add_to(sd_bus* bus) {
    const char* prefix = "/org/a11y/atspi/accessible";
    const std::pair<const char*, const sd_bus_vtable*> tables[] = {
        {"org.a11y.atspi.Accessible", accessible_vtable},
        {"org.a11y.atspi.Application", application_vtable},
        {"org.a11y.atspi.Text", text_vtable},
        {"org.a11y.atspi.Component", component_vtable},
        {"org.a11y.atspi.Action", action_vtable},
    };
    for (const auto& [interface, table] : tables)
        sd_bus_add_fallback_vtable(bus, nullptr, prefix, interface, table, &find, &nodes_);
    sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache",
                             cache_vtable, &nodes_);
}

}  // namespace console::linux_hosts::atspi
