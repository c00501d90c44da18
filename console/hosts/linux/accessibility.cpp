// SPDX-License-Identifier: GPL-2.0-or-later
// The program's objects on the accessibility bus, spoken over D-Bus with sd-bus.
#include "console/hosts/linux/accessibility.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/model/code_page.h"
#include "console/model/reader_text.h"
#include "console/model/screen_text.h"
#include "console/model/text_units.h"

namespace console::linux_hosts {

namespace {

constexpr const char* root_path = "/org/a11y/atspi/accessible/root";
constexpr const char* frame_path = "/org/a11y/atspi/accessible/frame";
constexpr const char* terminal_path = "/org/a11y/atspi/accessible/terminal";
constexpr const char* box_path = "/org/a11y/atspi/accessible/box";
constexpr const char* box_text_path = "/org/a11y/atspi/accessible/box_text";
constexpr const char* box_button_path = "/org/a11y/atspi/accessible/box_button_";
constexpr const char* cache_path = "/org/a11y/atspi/cache";
constexpr const char* null_path = "/org/a11y/atspi/null";

constexpr const char* accessible_interface = "org.a11y.atspi.Accessible";
constexpr const char* object_events = "org.a11y.atspi.Event.Object";
constexpr const char* window_events = "org.a11y.atspi.Event.Window";

// The roles and states of the objects, as AT-SPI numbers them.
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
constexpr std::uint32_t coordinates_screen = 0;

enum class Kind { application, frame, terminal, dialog, label, button };

struct Node {
    Kind kind;
    std::string path;
    int index = 0;  // A button's.
    Accessibility::Core* core = nullptr;
};

std::string utf8(std::u32string_view text) {
    return utf8_of(text);
}

}  // namespace

class Accessibility::Core {
public:
    explicit Core(Actions actions);
    ~Core();

    std::size_t watch(std::span<pollfd> into);
    void handle(std::span<const pollfd> watched);
    std::optional<std::chrono::nanoseconds> timeout() const;

    void screen_shown(const TextScreen& screen);
    void placed(Placement picture, std::optional<Rect> window) {
        picture_ = picture;
        window_ = window;
    }
    void keyboard_at(Keyboard keyboard);
    void box_shown(const MessageBox& box, int focused);
    void box_focused(int focused);
    void box_gone();
    bool registered() const { return embedded_; }

private:
    // The buses.
    void follow_status(bool enabled);
    void connect();
    void disconnect();
    void embed_when_ready();
    static int on_status(sd_bus_message* reply, [[maybe_unused]] void* data, sd_bus_error*);
    static int on_status_changed(sd_bus_message* message, [[maybe_unused]] void* data,
                                 sd_bus_error*);
    static int on_address(sd_bus_message* reply, [[maybe_unused]] void* data, sd_bus_error*);
    static int on_embedded(sd_bus_message* reply, [[maybe_unused]] void* data, sd_bus_error*);
    void read_status(sd_bus_message* properties);

    // The tree.
    static int find(sd_bus* bus, const char* path, const char* interface, void* data, void** found,
                    sd_bus_error*);
    const Node* node(std::string_view path) const;
    std::vector<const Node*> children(const Node& node) const;
    const Node* parent(const Node& node) const;
    std::string name(const Node& node) const;
    std::uint32_t role(const Node& node) const;
    std::vector<unsigned> states(const Node& node) const;
    Rect extents(const Node& node, std::uint32_t coordinates) const;
    Rect character_extents(int offset, std::uint32_t coordinates) const;
    int caret() const;

    // Events, each only while registered.
    void emit(const std::string& path, const char* interface, const char* member, const char* kind,
              int detail1, int detail2, char variant, const void* value);
    void emit_text(const char* kind, std::size_t at, std::u32string_view text);
    void emit_focus(const std::string& path, bool focused);
    void emit_window(const std::string& path, bool active);
    void emit_children_changed(const char* kind, int index, const std::string& child);

    // The vtables' handlers.
    friend struct Handlers;

    Actions actions_;
    sd_bus* session_ = nullptr;
    sd_bus* a11y_ = nullptr;
    std::optional<std::string> address_;
    bool from_environment_ = false;
    bool enabled_ = false;
    bool asking_address_ = false;
    bool embedding_ = false;
    bool embedded_ = false;
    std::string desktop_name_;
    std::string desktop_path_ = null_path;
    int application_id_ = 0;

    std::vector<Node> nodes_;
    std::u32string text_;
    std::optional<std::size_t> caret_;
    TextScreen screen_;
    Placement picture_;
    std::optional<Rect> window_;
    Keyboard keyboard_ = Keyboard::none;
    std::optional<MessageBox> box_;
    int box_focus_ = 0;
};

// The objects' interfaces, one handler each, as the vtables call them with the Node found.
struct Handlers {
    static const Node& of(void* data) { return *static_cast<const Node*>(data); }
    static Accessibility::Core& core(void* data) { return *of(data).core; }

    // Answers a call with what `fill` appends to the reply.
    template <typename Fill>
    static int reply_with(sd_bus_message* call, Fill&& fill) {
        sd_bus_message* reply = nullptr;
        if (const int r = sd_bus_message_new_method_return(call, &reply); r < 0) return r;
        fill(reply);
        const int r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }

    // A reference to an object of this program's: its bus name and path (the null path for
    // none).
    static int append_reference(sd_bus_message* m, const Node* node) {
        const char* name = nullptr;
        sd_bus_get_unique_name(sd_bus_message_get_bus(m), &name);
        return sd_bus_message_append(m, "(so)", name ? name : "",
                                     node ? node->path.c_str() : null_path);
    }

    // Accessible.
    static int name(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", core(data).name(of(data)).c_str());
    }
    static int empty_string(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                            [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "");
    }
    static int locale(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "C");
    }
    static int parent(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      [[maybe_unused]] void* data, sd_bus_error*) {
        Accessibility::Core& c = core(data);
        const Node& n = of(data);
        if (n.kind == Kind::application)
            return sd_bus_message_append(reply, "(so)", c.desktop_name_.c_str(),
                                         c.desktop_path_.c_str());
        return append_reference(reply, c.parent(n));
    }
    static int child_count(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                           [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(
            reply, "i", static_cast<std::int32_t>(core(data).children(of(data)).size()));
    }
    static int child_at_index(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t index = 0;
        if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
        Accessibility::Core& c = core(data);
        const std::vector<const Node*> all = c.children(of(data));
        return reply_with(m, [&](sd_bus_message* reply) {
            append_reference(reply, index >= 0 && static_cast<std::size_t>(index) < all.size()
                                        ? all[static_cast<std::size_t>(index)]
                                        : nullptr);
        });
    }
    static int get_children(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        Accessibility::Core& c = core(data);
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_open_container(reply, 'a', "(so)");
            for (const Node* child : c.children(of(data))) append_reference(reply, child);
            sd_bus_message_close_container(reply);
        });
    }
    static int index_in_parent(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        Accessibility::Core& c = core(data);
        const Node& n = of(data);
        std::int32_t index = -1;
        if (const Node* up = c.parent(n)) {
            const std::vector<const Node*> siblings = c.children(*up);
            const auto at = std::find(siblings.begin(), siblings.end(), &n);
            if (at != siblings.end()) index = static_cast<std::int32_t>(at - siblings.begin());
        } else if (n.kind == Kind::application) {
            index = 0;
        }
        return sd_bus_reply_method_return(m, "i", index);
    }
    static int relation_set(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_open_container(reply, 'a', "(ua(so))");
            sd_bus_message_close_container(reply);
        });
    }
    static int get_role(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "u", core(data).role(of(data)));
    }
    static const char* role_name(std::uint32_t role) {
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
            default:
                return "unknown";
        }
    }
    static int get_role_name(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", role_name(core(data).role(of(data))));
    }
    static int get_state(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::array<std::uint32_t, 2> words{};
        for (const unsigned state : core(data).states(of(data)))
            words[state / 32] |= 1u << (state % 32);
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_append(reply, "au", 2, words[0], words[1]);
        });
    }
    static int empty_attributes(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a{ss}", 0);
    }
    static int get_application(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        Accessibility::Core& c = core(data);
        return reply_with(
            m, [&](sd_bus_message* reply) { append_reference(reply, c.node(root_path)); });
    }
    static int get_interfaces(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::vector<const char*> names = {accessible_interface};
        switch (of(data).kind) {
            case Kind::application:
                names.push_back("org.a11y.atspi.Application");
                break;
            case Kind::terminal:
                names.push_back("org.a11y.atspi.Text");
                names.push_back("org.a11y.atspi.Component");
                break;
            case Kind::frame:
            case Kind::dialog:
                names.push_back("org.a11y.atspi.Component");
                break;
            case Kind::button:
                names.push_back("org.a11y.atspi.Action");
                break;
            case Kind::label:
                break;
        }
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_open_container(reply, 'a', "s");
            for (const char* name : names) sd_bus_message_append(reply, "s", name);
            sd_bus_message_close_container(reply);
        });
    }

    // Application.
    static int toolkit(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "personal_page");
    }
    static int version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "1.0");
    }
    static int atspi_version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                             [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "s", "2.1");
    }
    static int get_id(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "i", core(data).application_id_);
    }
    static int set_id(sd_bus*, const char*, const char*, const char*, sd_bus_message* value,
                      [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_read(value, "i", &core(data).application_id_);
    }
    static int get_locale(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "C");
    }
    static int bus_address(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "");
    }

    // Text.
    static int character_count(sd_bus*, const char*, const char*, const char*,
                               sd_bus_message* reply, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "i",
                                     static_cast<std::int32_t>(core(data).text_.size()));
    }
    static int caret_offset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                            [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "i", core(data).caret());
    }
    static std::size_t clamp(const std::u32string& text, std::int32_t offset) {
        if (offset < 0) return text.size();
        return std::min(static_cast<std::size_t>(offset), text.size());
    }
    static int get_text(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t start = 0, end = 0;
        if (const int r = sd_bus_message_read(m, "ii", &start, &end); r < 0) return r;
        const std::u32string& text = core(data).text_;
        const std::size_t from = clamp(text, start), to = std::max(from, clamp(text, end));
        return sd_bus_reply_method_return(m, "s", utf8(text.substr(from, to - from)).c_str());
    }
    static int refuse(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "b", 0);
    }
    static TextUnit unit_of_boundary(std::uint32_t boundary) {
        if (boundary == 0) return TextUnit::character;
        if (boundary == 1 || boundary == 2) return TextUnit::word;
        return TextUnit::line;
    }
    static TextUnit unit_of_granularity(std::uint32_t granularity) {
        if (granularity == 0) return TextUnit::character;
        if (granularity == 1) return TextUnit::word;
        return TextUnit::line;
    }
    // The span before, at or after the offset, as text, start and end.
    static int reply_span(sd_bus_message* m, const std::u32string& text, TextSpan span) {
        return sd_bus_reply_method_return(
            m, "sii", utf8(text.substr(span.start, span.end - span.start)).c_str(),
            static_cast<std::int32_t>(span.start), static_cast<std::int32_t>(span.end));
    }
    static int text_around(sd_bus_message* m, void* data, int where) {
        std::int32_t offset = 0;
        std::uint32_t boundary = 0;
        if (const int r = sd_bus_message_read(m, "iu", &offset, &boundary); r < 0) return r;
        const std::u32string& text = core(data).text_;
        const TextUnit unit = unit_of_boundary(boundary);
        TextSpan span = enclosing_unit(text, clamp(text, offset), unit);
        if (where < 0)
            span = span.start == 0 ? TextSpan{} : enclosing_unit(text, span.start - 1, unit);
        if (where > 0)
            span = span.end >= text.size() ? TextSpan{text.size(), text.size()}
                                           : enclosing_unit(text, span.end, unit);
        return reply_span(m, text, span);
    }
    static int text_before(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return text_around(m, data, -1);
    }
    static int text_at(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return text_around(m, data, 0);
    }
    static int text_after(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return text_around(m, data, 1);
    }
    static int string_at(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t offset = 0;
        std::uint32_t granularity = 0;
        if (const int r = sd_bus_message_read(m, "iu", &offset, &granularity); r < 0) return r;
        const std::u32string& text = core(data).text_;
        return reply_span(
            m, text, enclosing_unit(text, clamp(text, offset), unit_of_granularity(granularity)));
    }
    static int character_at(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t offset = 0;
        if (const int r = sd_bus_message_read(m, "i", &offset); r < 0) return r;
        const std::u32string& text = core(data).text_;
        const std::int32_t c =
            offset >= 0 && static_cast<std::size_t>(offset) < text.size()
                ? static_cast<std::int32_t>(text[static_cast<std::size_t>(offset)])
                : 0;
        return sd_bus_reply_method_return(m, "i", c);
    }
    static int attribute_value(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "");
    }
    static int attributes_at(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t offset = 0;
        sd_bus_message_read(m, "i", &offset);
        const auto size = static_cast<std::int32_t>(core(data).text_.size());
        return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, size);
    }
    static int attribute_run(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        const auto size = static_cast<std::int32_t>(core(data).text_.size());
        return sd_bus_reply_method_return(m, "a{ss}ii", 0, 0, size);
    }
    static int character_extents(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t offset = 0;
        std::uint32_t coordinates = 0;
        if (const int r = sd_bus_message_read(m, "iu", &offset, &coordinates); r < 0) return r;
        const Rect r = core(data).character_extents(offset, coordinates);
        return sd_bus_reply_method_return(m, "iiii", r.x, r.y, r.width, r.height);
    }
    static int range_extents(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t start = 0, end = 0;
        std::uint32_t coordinates = 0;
        if (const int r = sd_bus_message_read(m, "iiu", &start, &end, &coordinates); r < 0)
            return r;
        Accessibility::Core& c = core(data);
        Rect all = c.character_extents(start, coordinates);
        for (std::int32_t offset = start + 1; offset < end; ++offset) {
            const Rect one = c.character_extents(offset, coordinates);
            const int x0 = std::min(all.x, one.x), y0 = std::min(all.y, one.y);
            const int x1 = std::max(all.right(), one.right());
            const int y1 = std::max(all.bottom(), one.bottom());
            all = {x0, y0, x1 - x0, y1 - y0};
        }
        return sd_bus_reply_method_return(m, "iiii", all.x, all.y, all.width, all.height);
    }
    static int offset_at_point(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "i", -1);
    }
    static int no_selections(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "i", 0);
    }
    static int no_selection(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ii", 0, 0);
    }
    static int bounded_ranges(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_open_container(reply, 'a', "(iisv)");
            sd_bus_message_close_container(reply);
        });
    }

    // Component.
    static int contains(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t x = 0, y = 0;
        std::uint32_t coordinates = 0;
        if (const int r = sd_bus_message_read(m, "iiu", &x, &y, &coordinates); r < 0) return r;
        const Rect r = core(data).extents(of(data), coordinates);
        return sd_bus_reply_method_return(m, "b",
                                          x >= r.x && y >= r.y && x < r.right() && y < r.bottom());
    }
    static int accessible_at_point(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        Accessibility::Core& c = core(data);
        const std::vector<const Node*> all = c.children(of(data));
        return reply_with(m, [&](sd_bus_message* reply) {
            append_reference(reply, all.empty() ? nullptr : all.front());
        });
    }
    static int get_extents(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::uint32_t coordinates = 0;
        if (const int r = sd_bus_message_read(m, "u", &coordinates); r < 0) return r;
        const Rect r = core(data).extents(of(data), coordinates);
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_append(reply, "(iiii)", r.x, r.y, r.width, r.height);
        });
    }
    static int get_position(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::uint32_t coordinates = 0;
        if (const int r = sd_bus_message_read(m, "u", &coordinates); r < 0) return r;
        const Rect r = core(data).extents(of(data), coordinates);
        return sd_bus_reply_method_return(m, "ii", r.x, r.y);
    }
    static int get_size(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        const Rect r = core(data).extents(of(data), coordinates_screen);
        return sd_bus_reply_method_return(m, "ii", r.width, r.height);
    }
    static int get_layer(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        const Kind kind = of(data).kind;
        return sd_bus_reply_method_return(m, "u",
                                          kind == Kind::frame || kind == Kind::dialog ? 7u : 3u);
    }
    static int mdi_z_order(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "n", static_cast<std::int16_t>(0));
    }
    static int alpha(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "d", 1.0);
    }

    // Action.
    static int one_action(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                          [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_message_append(reply, "i", 1);
    }
    static int action_name(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "click");
    }
    static int action_key(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "s", "");
    }
    static int get_actions(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "a(sss)", 1, "click", "click", "");
    }
    static int do_action(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        std::int32_t index = 0;
        if (const int r = sd_bus_message_read(m, "i", &index); r < 0) return r;
        Accessibility::Core& c = core(data);
        const bool pressed = index == 0 && c.box_.has_value();
        // Answered first: the press may end the box, and with it this object.
        const int r = sd_bus_reply_method_return(m, "b", pressed);
        if (pressed && c.actions_.press_box_button) c.actions_.press_box_button(of(data).index);
        return r;
    }

    // Cache: nothing cached, which tells a reader to ask.
    static int cache_items(sd_bus_message* m, [[maybe_unused]] void* data, sd_bus_error*) {
        return reply_with(m, [&](sd_bus_message* reply) {
            sd_bus_message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
            sd_bus_message_close_container(reply);
        });
    }
};

namespace {

using H = Handlers;
constexpr auto unprivileged = SD_BUS_VTABLE_UNPRIVILEGED;

const sd_bus_vtable accessible_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Name", "s", &H::name, 0, 0),
    SD_BUS_PROPERTY("Description", "s", &H::empty_string, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", &H::parent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", &H::child_count, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", &H::locale, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", &H::empty_string, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", &H::child_at_index, unprivileged),
    SD_BUS_METHOD("GetChildren", "", "a(so)", &H::get_children, unprivileged),
    SD_BUS_METHOD("GetIndexInParent", "", "i", &H::index_in_parent, unprivileged),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", &H::relation_set, unprivileged),
    SD_BUS_METHOD("GetRole", "", "u", &H::get_role, unprivileged),
    SD_BUS_METHOD("GetRoleName", "", "s", &H::get_role_name, unprivileged),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", &H::get_role_name, unprivileged),
    SD_BUS_METHOD("GetState", "", "au", &H::get_state, unprivileged),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", &H::empty_attributes, unprivileged),
    SD_BUS_METHOD("GetApplication", "", "(so)", &H::get_application, unprivileged),
    SD_BUS_METHOD("GetInterfaces", "", "as", &H::get_interfaces, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable application_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("ToolkitName", "s", &H::toolkit, 0, 0),
    SD_BUS_PROPERTY("Version", "s", &H::version, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", &H::atspi_version, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", &H::get_id, &H::set_id, 0, 0),
    SD_BUS_METHOD("GetLocale", "u", "s", &H::get_locale, unprivileged),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", &H::bus_address, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable text_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", &H::character_count, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", &H::caret_offset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", &H::get_text, unprivileged),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", &H::refuse, unprivileged),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", &H::text_before, unprivileged),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", &H::text_at, unprivileged),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", &H::text_after, unprivileged),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", &H::string_at, unprivileged),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", &H::character_at, unprivileged),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", &H::attribute_value, unprivileged),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", &H::attributes_at, unprivileged),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", &H::empty_attributes, unprivileged),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", &H::empty_attributes, unprivileged),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", &H::attribute_run, unprivileged),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", &H::character_extents, unprivileged),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", &H::range_extents, unprivileged),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", &H::offset_at_point, unprivileged),
    SD_BUS_METHOD("GetNSelections", "", "i", &H::no_selections, unprivileged),
    SD_BUS_METHOD("GetSelection", "i", "ii", &H::no_selection, unprivileged),
    SD_BUS_METHOD("AddSelection", "ii", "b", &H::refuse, unprivileged),
    SD_BUS_METHOD("RemoveSelection", "i", "b", &H::refuse, unprivileged),
    SD_BUS_METHOD("SetSelection", "iii", "b", &H::refuse, unprivileged),
    SD_BUS_METHOD("GetBoundedRanges", "iiiiuuu", "a(iisv)", &H::bounded_ranges, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable component_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Contains", "iiu", "b", &H::contains, unprivileged),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", &H::accessible_at_point, unprivileged),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", &H::get_extents, unprivileged),
    SD_BUS_METHOD("GetPosition", "u", "ii", &H::get_position, unprivileged),
    SD_BUS_METHOD("GetSize", "", "ii", &H::get_size, unprivileged),
    SD_BUS_METHOD("GetLayer", "", "u", &H::get_layer, unprivileged),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", &H::mdi_z_order, unprivileged),
    SD_BUS_METHOD("GrabFocus", "", "b", &H::refuse, unprivileged),
    SD_BUS_METHOD("GetAlpha", "", "d", &H::alpha, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable action_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("NActions", "i", &H::one_action, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", &H::action_name, unprivileged),
    SD_BUS_METHOD("GetName", "i", "s", &H::action_name, unprivileged),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", &H::action_name, unprivileged),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", &H::action_key, unprivileged),
    SD_BUS_METHOD("GetActions", "", "a(sss)", &H::get_actions, unprivileged),
    SD_BUS_METHOD("DoAction", "i", "b", &H::do_action, unprivileged),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable cache_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", &H::cache_items, unprivileged),
    SD_BUS_VTABLE_END,
};

// Which objects have which interface.
bool has(const Node& node, std::string_view interface) {
    if (interface == accessible_interface) return true;
    if (interface == "org.a11y.atspi.Application") return node.kind == Kind::application;
    if (interface == "org.a11y.atspi.Text") return node.kind == Kind::terminal;
    if (interface == "org.a11y.atspi.Component")
        return node.kind == Kind::frame || node.kind == Kind::terminal || node.kind == Kind::dialog;
    if (interface == "org.a11y.atspi.Action") return node.kind == Kind::button;
    return false;
}

}  // namespace

Accessibility::Core::Core(Actions actions) : actions_(std::move(actions)) {
    nodes_ = {{Kind::application, root_path, 0, this},
              {Kind::frame, frame_path, 0, this},
              {Kind::terminal, terminal_path, 0, this},
              {Kind::dialog, box_path, 0, this},
              {Kind::label, box_text_path, 0, this},
              {Kind::button, std::string(box_button_path) + "0", 0, this},
              {Kind::button, std::string(box_button_path) + "1", 1, this}};
    text_ = reader_text(screen_, windows_1252_page());
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) {
        address_ = address;
        from_environment_ = true;
    }
    // The desktop says on the session bus whether a reader wants the program's objects.
    if (sd_bus_open_user(&session_) < 0) {
        session_ = nullptr;
        // Told the bus by the environment and no desktop to ask: a reader's own session.
        if (address_) follow_status(true);
        return;
    }
    sd_bus_match_signal_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged",
                              &Core::on_status_changed, nullptr, this);
    sd_bus_call_method_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                             "org.freedesktop.DBus.Properties", "GetAll", &Core::on_status, this,
                             "s", "org.a11y.Status");
}

Accessibility::Core::~Core() {
    disconnect();
    if (session_) sd_bus_close_unref(session_);
}

void Accessibility::Core::read_status(sd_bus_message* properties) {
    // a{sv}: IsEnabled and ScreenReaderEnabled, among others.
    std::optional<bool> is_enabled, reader;
    if (sd_bus_message_enter_container(properties, 'a', "{sv}") < 0) return;
    while (sd_bus_message_enter_container(properties, 'e', "sv") > 0) {
        const char* name = nullptr;
        sd_bus_message_read(properties, "s", &name);
        const std::string_view key = name ? name : "";
        int value = 0;
        if ((key == "IsEnabled" || key == "ScreenReaderEnabled") &&
            sd_bus_message_read(properties, "v", "b", &value) >= 0) {
            (key == "IsEnabled" ? is_enabled : reader) = value != 0;
        } else {
            sd_bus_message_skip(properties, "v");
        }
        sd_bus_message_exit_container(properties);
    }
    sd_bus_message_exit_container(properties);
    if (is_enabled || reader) follow_status(is_enabled.value_or(false) || reader.value_or(false));
}

int Accessibility::Core::on_status(sd_bus_message* reply, [[maybe_unused]] void* data,
                                   sd_bus_error*) {
    auto* self = static_cast<Core*>(data);
    if (sd_bus_message_is_method_error(reply, nullptr)) {
        // No desktop bus service to ask: an address from the environment still serves.
        if (self->from_environment_) self->follow_status(true);
        return 0;
    }
    self->read_status(reply);
    return 0;
}

int Accessibility::Core::on_status_changed(sd_bus_message* message, [[maybe_unused]] void* data,
                                           sd_bus_error*) {
    auto* self = static_cast<Core*>(data);
    const char* interface = nullptr;
    if (sd_bus_message_read(message, "s", &interface) < 0 || !interface ||
        std::string_view(interface) != "org.a11y.Status")
        return 0;
    self->read_status(message);
    return 0;
}

void Accessibility::Core::follow_status(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        disconnect();
        return;
    }
    if (a11y_) return;
    if (address_) {
        connect();
        return;
    }
    if (asking_address_ || !session_) return;
    asking_address_ = true;
    sd_bus_call_method_async(session_, nullptr, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                             "GetAddress", &Core::on_address, this, "");
}

int Accessibility::Core::on_address(sd_bus_message* reply, [[maybe_unused]] void* data,
                                    sd_bus_error*) {
    auto* self = static_cast<Core*>(data);
    self->asking_address_ = false;
    const char* address = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "s", &address) < 0 || !address || !*address)
        return 0;
    self->address_ = address;
    if (self->enabled_) self->connect();
    return 0;
}

void Accessibility::Core::connect() {
    if (a11y_ || !address_) return;
    if (sd_bus_new(&a11y_) < 0) {
        a11y_ = nullptr;
        return;
    }
    if (sd_bus_set_address(a11y_, address_->c_str()) < 0 || sd_bus_set_bus_client(a11y_, 1) < 0 ||
        sd_bus_start(a11y_) < 0) {
        sd_bus_close_unref(a11y_);
        a11y_ = nullptr;
        return;
    }
    // The screen's text as it is now, from which the changes a reader hears of start.
    text_ = reader_text(screen_, windows_1252_page());
    caret_ = caret_offset(screen_, windows_1252_page());
    const char* prefix = "/org/a11y/atspi/accessible";
    sd_bus_add_fallback_vtable(a11y_, nullptr, prefix, accessible_interface, accessible_vtable,
                               &Core::find, this);
    sd_bus_add_fallback_vtable(a11y_, nullptr, prefix, "org.a11y.atspi.Application",
                               application_vtable, &Core::find, this);
    sd_bus_add_fallback_vtable(a11y_, nullptr, prefix, "org.a11y.atspi.Text", text_vtable,
                               &Core::find, this);
    sd_bus_add_fallback_vtable(a11y_, nullptr, prefix, "org.a11y.atspi.Component", component_vtable,
                               &Core::find, this);
    sd_bus_add_fallback_vtable(a11y_, nullptr, prefix, "org.a11y.atspi.Action", action_vtable,
                               &Core::find, this);
    sd_bus_add_object_vtable(a11y_, nullptr, cache_path, "org.a11y.atspi.Cache", cache_vtable,
                             this);
    embed_when_ready();
}

void Accessibility::Core::embed_when_ready() {
    // The registry is told of the program once the bus has given it its name.
    if (!a11y_ || embedding_ || embedded_ || sd_bus_is_ready(a11y_) <= 0) return;
    const char* name = nullptr;
    if (sd_bus_get_unique_name(a11y_, &name) < 0 || !name) return;
    embedding_ = true;
    sd_bus_call_method_async(a11y_, nullptr, "org.a11y.atspi.Registry", root_path,
                             "org.a11y.atspi.Socket", "Embed", &Core::on_embedded, this, "(so)",
                             name, root_path);
}

int Accessibility::Core::on_embedded(sd_bus_message* reply, [[maybe_unused]] void* data,
                                     sd_bus_error*) {
    auto* self = static_cast<Core*>(data);
    self->embedding_ = false;
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_is_method_error(reply, nullptr) ||
        sd_bus_message_read(reply, "(so)", &name, &path) < 0)
        return 0;
    self->desktop_name_ = name ? name : "";
    self->desktop_path_ = path ? path : null_path;
    self->embedded_ = true;
    return 0;
}

void Accessibility::Core::disconnect() {
    if (!a11y_) return;
    sd_bus_close_unref(a11y_);
    a11y_ = nullptr;
    embedded_ = false;
    embedding_ = false;
}

std::size_t Accessibility::Core::watch(std::span<pollfd> into) {
    std::size_t count = 0;
    for (sd_bus* bus : {session_, a11y_}) {
        if (!bus || count == into.size()) continue;
        const int fd = sd_bus_get_fd(bus);
        const int events = sd_bus_get_events(bus);
        into[count++] = {fd, static_cast<short>(events < 0 ? 0 : events), 0};
    }
    return count;
}

void Accessibility::Core::handle(std::span<const pollfd>) {
    // Each bus does what came or what its timeouts ask; a bus that broke is let go.
    for (sd_bus** bus : {&session_, &a11y_}) {
        while (*bus) {
            const int r = sd_bus_process(*bus, nullptr);
            if (r > 0) continue;
            if (r < 0) {
                if (*bus == a11y_)
                    disconnect();
                else {
                    sd_bus_close_unref(session_);
                    session_ = nullptr;
                }
            }
            break;
        }
    }
    embed_when_ready();
}

std::optional<std::chrono::nanoseconds> Accessibility::Core::timeout() const {
    std::optional<std::chrono::nanoseconds> soonest;
    for (sd_bus* bus : {session_, a11y_}) {
        std::uint64_t at_usec = 0;
        if (!bus || sd_bus_get_timeout(bus, &at_usec) < 0 || at_usec == UINT64_MAX) continue;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::int64_t now_usec = now.tv_sec * 1'000'000LL + now.tv_nsec / 1000;
        const auto left = std::chrono::microseconds(
            std::max<std::int64_t>(0, static_cast<std::int64_t>(at_usec) - now_usec));
        if (!soonest || left < *soonest) soonest = left;
    }
    // A bus that is not yet ready is looked at again soon, for the registry's embedding.
    return soonest;
}

int Accessibility::Core::find(sd_bus*, const char* path, const char* interface, void* data,
                              void** found, sd_bus_error*) {
    auto* self = static_cast<Core*>(data);
    const Node* node = self->node(path);
    if (!node || !has(*node, interface)) return 0;
    *found = const_cast<Node*>(node);
    return 1;
}

const Node* Accessibility::Core::node(std::string_view path) const {
    for (const Node& n : nodes_) {
        if (n.path != path) continue;
        // The box's objects are there only while the box is.
        const bool box_part =
            n.kind == Kind::dialog || n.kind == Kind::label || n.kind == Kind::button;
        if (box_part && !box_) return nullptr;
        if (n.kind == Kind::button && box_ &&
            n.index >= (box_->buttons == BoxButtons::yes_no ? 2 : 1))
            return nullptr;
        return &n;
    }
    return nullptr;
}

std::vector<const Node*> Accessibility::Core::children(const Node& n) const {
    switch (n.kind) {
        case Kind::application: {
            std::vector<const Node*> all = {node(frame_path)};
            if (box_) all.push_back(node(box_path));
            return all;
        }
        case Kind::frame:
            return {node(terminal_path)};
        case Kind::dialog: {
            std::vector<const Node*> all = {node(box_text_path)};
            for (int button = 0; button < 2; ++button)
                if (const Node* found = node(std::string(box_button_path) + std::to_string(button)))
                    all.push_back(found);
            return all;
        }
        default:
            return {};
    }
}

const Node* Accessibility::Core::parent(const Node& n) const {
    switch (n.kind) {
        case Kind::frame:
        case Kind::dialog:
            return node(root_path);
        case Kind::terminal:
            return node(frame_path);
        case Kind::label:
        case Kind::button:
            return node(box_path);
        case Kind::application:
            break;
    }
    return nullptr;
}

std::string Accessibility::Core::name(const Node& n) const {
    switch (n.kind) {
        case Kind::application:
            return "Personal Page";
        case Kind::frame:
            return "Untitled";
        case Kind::terminal:
            return "";
        case Kind::dialog:
            return box_ ? box_->title : "";
        case Kind::label:
            return box_ ? box_->text : "";
        case Kind::button:
            if (!box_) return "";
            if (box_->buttons == BoxButtons::ok) return "OK";
            return n.index == 0 ? "Yes" : "No";
    }
    return "";
}

std::uint32_t Accessibility::Core::role(const Node& n) const {
    switch (n.kind) {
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
    return 0;
}

std::vector<unsigned> Accessibility::Core::states(const Node& n) const {
    std::vector<unsigned> all;
    if (n.kind == Kind::application) return all;
    all = {state_enabled, state_sensitive, state_showing, state_visible};
    switch (n.kind) {
        case Kind::frame:
            if (keyboard_ == Keyboard::main_window) all.push_back(state_active);
            break;
        case Kind::terminal:
            all.insert(all.end(), {state_focusable, state_multi_line, state_selectable_text});
            if (keyboard_ == Keyboard::main_window) all.push_back(state_focused);
            break;
        case Kind::dialog:
            if (keyboard_ == Keyboard::box) all.push_back(state_active);
            break;
        case Kind::button:
            all.push_back(state_focusable);
            if (keyboard_ == Keyboard::box && n.index == box_focus_) all.push_back(state_focused);
            break;
        default:
            break;
    }
    return all;
}

Rect Accessibility::Core::extents(const Node& n, std::uint32_t coordinates) const {
    const int factor = picture_.factor;
    Rect r{picture_.left, picture_.top, picture_width * factor, picture_height * factor};
    if (n.kind == Kind::frame && window_) r = {0, 0, window_->width, window_->height};
    if (coordinates == coordinates_screen && window_) {
        r.x += window_->x;
        r.y += window_->y;
    }
    return r;
}

Rect Accessibility::Core::character_extents(int offset, std::uint32_t coordinates) const {
    // The offset's row and column, counted along the rows of the reader text.
    int row = 1, column = 1;
    for (std::size_t at = 0; at < text_.size() && static_cast<int>(at) < offset; ++at) {
        if (text_[at] == U'\n') {
            ++row;
            column = 1;
        } else {
            ++column;
        }
    }
    column = std::min(column, screen_columns);
    Rect r = console::placed(cell_pixels({row, row, column, column}), picture_, 1 << 20, 1 << 20);
    if (coordinates == coordinates_screen && window_) {
        r.x += window_->x;
        r.y += window_->y;
    }
    return r;
}

int Accessibility::Core::caret() const {
    if (caret_) return static_cast<int>(*caret_);
    // Without the cursor: the end of the cursor's row, where printing goes on.
    std::size_t at = 0;
    for (int row = 1; row < screen_.row() && at < text_.size(); ++row) {
        const std::size_t feed = text_.find(U'\n', at);
        if (feed == std::u32string::npos) break;
        at = feed + 1;
    }
    const std::size_t feed = text_.find(U'\n', at);
    return static_cast<int>(feed == std::u32string::npos ? text_.size() : feed);
}

void Accessibility::Core::emit(const std::string& path, const char* interface, const char* member,
                               const char* kind, int detail1, int detail2, char variant,
                               const void* value) {
    if (!a11y_ || !embedded_) return;
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(a11y_, &signal, path.c_str(), interface, member) < 0) return;
    sd_bus_message_append(signal, "sii", kind, detail1, detail2);
    const char contents[2] = {variant, 0};
    sd_bus_message_open_container(signal, 'v', contents);
    if (variant == 's')
        sd_bus_message_append(signal, "s", static_cast<const char*>(value));
    else
        sd_bus_message_append(signal, "i", *static_cast<const int*>(value));
    sd_bus_message_close_container(signal);
    sd_bus_message_open_container(signal, 'a', "{sv}");
    sd_bus_message_close_container(signal);
    sd_bus_send(a11y_, signal, nullptr);
    sd_bus_message_unref(signal);
}

void Accessibility::Core::emit_text(const char* kind, std::size_t at, std::u32string_view text) {
    if (text.empty()) return;
    const std::string bytes = utf8(text);
    emit(terminal_path, object_events, "TextChanged", kind, static_cast<int>(at),
         static_cast<int>(text.size()), 's', bytes.c_str());
}

void Accessibility::Core::emit_focus(const std::string& path, bool focused) {
    const int none = 0;
    emit(path, object_events, "StateChanged", "focused", focused ? 1 : 0, 0, 'i', &none);
}

void Accessibility::Core::emit_window(const std::string& path, bool active) {
    const Node* n = node(path);
    const std::string title = n ? name(*n) : "";
    emit(path, window_events, active ? "Activate" : "Deactivate", "", 0, 0, 's', title.c_str());
}

void Accessibility::Core::emit_children_changed(const char* kind, int index,
                                                const std::string& child) {
    if (!a11y_ || !embedded_) return;
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(a11y_, &signal, root_path, object_events, "ChildrenChanged") < 0)
        return;
    const char* name = nullptr;
    sd_bus_get_unique_name(a11y_, &name);
    sd_bus_message_append(signal, "sii", kind, index, 0);
    sd_bus_message_append(signal, "v", "(so)", name ? name : "", child.c_str());
    sd_bus_message_open_container(signal, 'a', "{sv}");
    sd_bus_message_close_container(signal);
    sd_bus_send(a11y_, signal, nullptr);
    sd_bus_message_unref(signal);
}

void Accessibility::Core::screen_shown(const TextScreen& screen) {
    screen_ = screen;
    // Without the accessibility bus no reader reads the text or hears of its changes: the text
    // is made from the screen when the bus comes, and an echo costs nothing more meanwhile.
    if (!a11y_) return;
    const std::u32string text = reader_text(screen, windows_1252_page());
    const std::optional<std::size_t> caret = caret_offset(screen, windows_1252_page());
    const std::optional<TextChange> change = text_change(text_, text);
    text_ = text;
    const bool caret_moved = caret != caret_;
    caret_ = caret;
    // A terminal's output, as readers expect it: what went, then what came, then the caret.
    if (change) {
        emit_text("delete", change->at, change->deleted);
        emit_text("insert", change->at, change->inserted);
    }
    if (change || caret_moved) {
        const int none = 0;
        emit(terminal_path, object_events, "TextCaretMoved", "", this->caret(), 0, 'i', &none);
    }
}

void Accessibility::Core::keyboard_at(Keyboard keyboard) {
    if (keyboard == keyboard_) return;
    const Keyboard before = keyboard_;
    keyboard_ = keyboard;
    // The window that lost the keyboard first, then the one that has it: one focus at a time.
    if (before == Keyboard::main_window) {
        emit_focus(terminal_path, false);
        emit_window(frame_path, false);
    } else if (before == Keyboard::box && box_) {
        emit_focus(std::string(box_button_path) + std::to_string(box_focus_), false);
        emit_window(box_path, false);
    }
    if (keyboard == Keyboard::main_window) {
        emit_window(frame_path, true);
        emit_focus(terminal_path, true);
    } else if (keyboard == Keyboard::box && box_) {
        emit_window(box_path, true);
        emit_focus(std::string(box_button_path) + std::to_string(box_focus_), true);
    }
}

void Accessibility::Core::box_shown(const MessageBox& box, int focused) {
    box_ = box;
    box_focus_ = focused;
    emit_children_changed("add", 1, box_path);
}

void Accessibility::Core::box_focused(int focused) {
    if (!box_ || focused == box_focus_) return;
    const int before = box_focus_;
    box_focus_ = focused;
    if (keyboard_ != Keyboard::box) return;
    emit_focus(std::string(box_button_path) + std::to_string(before), false);
    emit_focus(std::string(box_button_path) + std::to_string(focused), true);
}

void Accessibility::Core::box_gone() {
    if (!box_) return;
    if (keyboard_ == Keyboard::box) keyboard_at(Keyboard::none);
    emit_children_changed("remove", 1, box_path);
    box_.reset();
}

Accessibility::Accessibility(Actions actions) : core_(std::make_unique<Core>(std::move(actions))) {}
Accessibility::~Accessibility() = default;
std::size_t Accessibility::watch(std::span<pollfd> into) {
    return core_->watch(into);
}
void Accessibility::handle(std::span<const pollfd> watched) {
    core_->handle(watched);
}
std::optional<std::chrono::nanoseconds> Accessibility::timeout() const {
    return core_->timeout();
}
void Accessibility::screen_shown(const TextScreen& screen) {
    core_->screen_shown(screen);
}
void Accessibility::placed(Placement picture, std::optional<Rect> window_on_screen) {
    core_->placed(picture, window_on_screen);
}
void Accessibility::keyboard_at(Keyboard keyboard) {
    core_->keyboard_at(keyboard);
}
void Accessibility::box_shown(const MessageBox& box, int focused) {
    core_->box_shown(box, focused);
}
void Accessibility::box_focused(int focused) {
    core_->box_focused(focused);
}
void Accessibility::box_gone() {
    core_->box_gone();
}
bool Accessibility::registered() const {
    return core_->registered();
}

}  // namespace console::linux_hosts
