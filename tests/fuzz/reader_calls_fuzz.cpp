// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader may ask the program's objects, with any arguments, on any screen the
// program shows (questions, wraps, scrolls, the end prompt) and with or without an error box:
// the answers the handlers on the accessibility bus give, from the tree and the text queries
// they are thin adapters of. Every answer stays within the screen's text and its cells, the
// tree holds together (each child's parent and index, one focused object where the keyboard
// is, paths that name their objects), the terminal's text and caret are the model's reader
// text and caret, and each query's work, counted by its walk through the text, stays within a
// few walks of the text whatever it was asked.
//
// Input: where the keyboard is, the box (none, an error report or an out-of-memory box, its
// focused button), where the picture and the window stand, the screens (program_screens.h,
// which end the input's first part at its end prompt or an answer left waiting), then the
// calls: each an object, a method and its arguments.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/hosts/linux/atspi_text.h"
#include "console/hosts/linux/atspi_tree.h"
#include "console/model/errors.h"
#include "console/model/reader_events.h"
#include "console/model/reader_text.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/program_screens.h"

namespace {

using namespace console::linux_hosts::atspi;
using console::Rect;
using console::TextSpan;
using console::TextUnit;
using console::TextWalk;

constexpr Object all_objects[] = {{Kind::application}, {Kind::frame}, {Kind::terminal},
                                  {Kind::dialog},      {Kind::label}, {Kind::button, 0},
                                  {Kind::button, 1}};

// Ignores what the reader is told: this target asks instead.
struct Unheard final : console::ReaderEvents::Sink {
    void text_changed(const console::TextChange&) override {}
    void announce(const console::Announcement&) override {}
    void caret_moved(std::size_t) override {}
};

// An offset as readers send them: often near the text, sometimes anywhere.
std::int32_t offset(fuzzing::Input& input, std::size_t size) {
    switch (input.byte() % 4) {
        case 0:
            return input.number(-2, static_cast<int>(size) + 2);
        case 1:
            return INT_MIN + input.byte();
        case 2:
            return INT_MAX - input.byte();
        default:
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(input.number(0, 65535))
                                                 << 16 |
                                             static_cast<std::uint32_t>(input.number(0, 65535)));
    }
}

bool inside(const Rect& r, const Rect& around) {
    return r.x >= around.x && r.y >= around.y && r.right() <= around.right() &&
           r.bottom() <= around.bottom();
}

// A rectangle of the window's pixels as a reader is told it: no further than the window's
// coordinates reach, and moved by the window's place for the screen's coordinates.
Rect as_told(Rect r, const Placing& placing, std::uint32_t coordinates) {
    r = console::placed(r, {1, 0, 0}, 1 << 20, 1 << 20);
    if (coordinates == coordinates_screen && placing.window) {
        r.x += placing.window->x;
        r.y += placing.window->y;
    }
    return r;
}

// The picture's rectangle in the window.
Rect picture_in_window(const Placing& placing) {
    const int f = placing.picture.factor;
    return {placing.picture.left, placing.picture.top, console::picture_width * f,
            console::picture_height * f};
}

// The cell a character is shown in, counted plainly: its row's number and its place on the
// row, the line feed after a row's last character in the column after it.
console::TextCell cell_counted(std::u32string_view text, std::size_t at) {
    console::TextCell cell;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == U'\n') {
            ++cell.row;
            cell.column = 1;
        } else {
            ++cell.column;
        }
    }
    return cell;
}

// The window's pixels a cell shows in: the cells past the screen's edge shown in its last.
Rect cell_in_window(console::TextCell cell, const Placing& placing) {
    const Rect picture = picture_in_window(placing);
    const int f = placing.picture.factor;
    const int row = std::min(cell.row, console::screen_rows);
    const int column = std::min(cell.column, console::screen_columns);
    return {picture.x + (column - 1) * console::cell_width * f,
            picture.y + (row - 1) * console::cell_height * f, console::cell_width * f,
            console::cell_height * f};
}

std::size_t taken_into(std::int32_t offset, std::size_t size) {
    return offset < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(offset), size);
}

// A unit's span: within the text, from a boundary to the next one.
void check_unit(TextWalk& plain, TextSpan span, TextUnit unit, const char* which) {
    const std::size_t size = plain.text().size();
    if (span.start > span.end || span.end > size)
        fuzzing::fail(std::string(which) + " unit outside the text");
    if (span.start == span.end) {
        if (span.start != 0 && span.start != size)
            fuzzing::fail(std::string(which) + " unit empty inside the text");
        return;
    }
    if (!plain.is_boundary(span.start, unit) || plain.next_boundary(span.start, unit) != span.end)
        fuzzing::fail(std::string(which) + " unit is not from a boundary to the next");
}

void check_tree(const Tree& tree) {
    int focused = 0;
    for (const Object object : all_objects) {
        if (object_at(path_of(object)) != object) fuzzing::fail("a path names another object");
        if (!exists(tree, object)) {
            if (!children(tree, object).empty()) fuzzing::fail("an absent object has children");
            continue;
        }
        const std::vector<Object> below = children(tree, object);
        for (std::size_t at = 0; at < below.size(); ++at) {
            if (!exists(tree, below[at])) fuzzing::fail("a child that is not there");
            if (parent(below[at]) != object) fuzzing::fail("a child's parent is another");
            if (index_in_parent(tree, below[at]) != static_cast<int>(at))
                fuzzing::fail("a child's index is not its place");
        }
        if (object.kind != Kind::application) {
            const std::optional<Object> up = parent(object);
            if (!up || !exists(tree, *up)) fuzzing::fail("an object without its parent");
        }
        const StateSet set = states(tree, object);
        focused += has_state(set, state_focused);
        if (has_state(set, state_focused) && !has_state(set, state_focusable))
            fuzzing::fail("focused, yet not focusable");
        if (std::string(role_name(role(object))) == "unknown") fuzzing::fail("a role unnamed");
        for (const char* interface : interfaces(object))
            if (!has_interface(object, interface)) fuzzing::fail("an interface it lacks");
        if (!has_interface(object, "org.a11y.atspi.Accessible"))
            fuzzing::fail("an object that is not accessible");
    }
    const int wanted = tree.keyboard == Keyboard::none ? 0 : 1;
    if (focused != wanted) fuzzing::fail(std::to_string(focused) + " objects focused");
    if (tree.box && (name(tree, {Kind::dialog}) != tree.box->title ||
                     name(tree, {Kind::label}) != tree.box->text))
        fuzzing::fail("the box's objects are named otherwise than the box");
}

// One call of the terminal's Text interface, as its handler makes it.
void call_text(fuzzing::Input& input, std::u32string_view text, const Placing& placing) {
    const std::size_t size = text.size();
    TextWalk walk(text);
    TextWalk plain(text);  // The checks' own walks, not counted against the call.
    const std::int32_t at = offset(input, size);
    const std::uint32_t kind = input.byte() % 8;
    switch (kind) {
        case 0: {  // GetText
            const std::int32_t end = offset(input, size);
            const std::size_t from = taken_into(at, size);
            const std::size_t to = std::max(from, taken_into(end, size));
            if (text_between(walk, at, end) != text.substr(from, to - from))
                fuzzing::fail("GetText is not the text between its offsets");
            break;
        }
        case 1:
        case 2: {  // GetTextBefore/At/AfterOffset, GetStringAtOffset
            const std::uint32_t boundary = input.number(0, 8);
            const TextUnit unit =
                kind == 1 ? unit_of_boundary(boundary) : unit_of_granularity(boundary);
            const auto where = static_cast<Around>(input.byte() % 3);
            const TextSpan span = unit_around(walk, at, unit, where);
            check_unit(plain, span, unit, "the asked");
            const TextSpan here = plain.enclosing_unit(taken_into(at, size), unit);
            check_unit(plain, here, unit, "the offset's");
            const std::size_t o = taken_into(at, size);
            if (!(here.start <= o && (o < here.end || here.end == size)))
                fuzzing::fail("the unit at an offset does not hold it");
            if (where == Around::before &&
                !(span.end == here.start || (here.start == 0 && span == TextSpan{})))
                fuzzing::fail("the unit before is not the one before");
            if (where == Around::after &&
                !(span.start == here.end || (here.end == size && span == TextSpan{size, size})))
                fuzzing::fail("the unit after is not the one after");
            if (where == Around::at && span != here) fuzzing::fail("the unit at moved");
            break;
        }
        case 3: {  // GetCharacterAtOffset
            const std::int32_t c = character_at(walk, at);
            const bool in = at >= 0 && static_cast<std::size_t>(at) < size;
            if (c != (in ? static_cast<std::int32_t>(text[static_cast<std::size_t>(at)]) : 0))
                fuzzing::fail("GetCharacterAtOffset is not the character there");
            break;
        }
        case 4: {  // GetCharacterExtents
            const std::uint32_t coordinates = input.byte() % 3;
            const Rect r = character_extents(walk, at, placing, coordinates);
            const std::size_t o = at < 0 ? 0 : taken_into(at, size);
            const Rect cell =
                as_told(cell_in_window(cell_counted(text, o), placing), placing, coordinates);
            if (r != cell) fuzzing::fail("a character's extents are not its cell's");
            break;
        }
        case 5: {  // GetRangeExtents
            const std::int32_t end = offset(input, size);
            const std::uint32_t coordinates = input.byte() % 3;
            const Rect r = range_extents(walk, at, end, placing, coordinates);
            const std::size_t o = at < 0 ? 0 : taken_into(at, size);
            const Rect first =
                as_told(cell_in_window(cell_counted(text, o), placing), placing, coordinates);
            const Rect picture = as_told(picture_in_window(placing), placing, coordinates);
            if (!r.empty() && !inside(r, picture))
                fuzzing::fail("a range's extents outside the picture");
            if (!first.empty() && !inside(first, r))
                fuzzing::fail("a range's extents without its first character");
            break;
        }
        default: {  // The whole text, as a reader reads it first.
            if (text_between(walk, 0, -1) != text) fuzzing::fail("the whole text is another");
            break;
        }
    }
    // A few walks of the text at most, whatever was asked.
    if (walk.steps() > 4 * (size + 1) + 8)
        fuzzing::fail("a query looked at " + std::to_string(walk.steps()) + " characters of " +
                      std::to_string(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    Tree tree;
    tree.keyboard = static_cast<Keyboard>(input.byte() % 3);
    switch (input.byte() % 3) {
        case 1:
            tree.box = console::MessageBox{console::report_title(input.byte()),
                                           console::report_text(input.byte(), input.byte()),
                                           console::BoxButtons::yes_no};
            break;
        case 2:
            tree.box = console::MessageBox{console::out_of_memory_title(input.byte()),
                                           std::string(console::out_of_memory_text),
                                           console::BoxButtons::ok};
            break;
        default:
            break;
    }
    // The box has the keyboard only while it is there.
    if (!tree.box && tree.keyboard == Keyboard::box) tree.keyboard = Keyboard::main_window;
    if (tree.box)
        tree.box_focus = tree.box->buttons == console::BoxButtons::yes_no ? input.byte() % 2 : 0;
    Placing placing;
    placing.picture = {input.number(1, 4), input.number(-700, 2000), input.number(-700, 2000)};
    if (input.byte() & 1)
        placing.window = Rect{input.number(-5000, 5000), input.number(-5000, 5000),
                              input.number(0, 3000), input.number(0, 3000)};

    // The screens from a part of the input of its own, the calls from the rest.
    const std::string screens_part = input.bytes(static_cast<std::size_t>(input.number(0, 700)));
    fuzzing::Input screens(reinterpret_cast<const std::uint8_t*>(screens_part.data()),
                           screens_part.size());
    // The objects answer from the screen shown last; what the reader was told on the way there
    // is the reader events' target's.
    console::TextScreen last;
    fuzzing::program_screens(
        screens, [&](const console::TextScreen& screen, fuzzing::Published) { last = screen; });
    console::ReaderEvents reader;
    Unheard unheard;
    reader.show(last, console::windows_1252_page(), unheard);
    const std::u32string& text = reader.text();
    if (text != console::reader_text(last, console::windows_1252_page()) ||
        reader.caret() != console::reader_caret(last, text, console::windows_1252_page()))
        fuzzing::fail("the terminal's text or caret is not the screen's");
    check_tree(tree);

    for (int calls = 0; calls < 64 && !input.empty(); ++calls) {
        const Object object = all_objects[input.byte() % std::size(all_objects)];
        if (!exists(tree, object)) continue;  // A call to it finds no object.
        switch (input.byte() % 4) {
            case 0:
                if (has_interface(object, "org.a11y.atspi.Text")) call_text(input, text, placing);
                break;
            case 1: {  // Component's extents and Contains.
                if (!has_interface(object, "org.a11y.atspi.Component")) break;
                const std::uint32_t coordinates = input.byte() % 3;
                const Rect r = extents(placing, object, coordinates);
                if (r.width < 0 || r.height < 0) fuzzing::fail("extents of a negative size");
                Rect picture = picture_in_window(placing);
                if (coordinates == coordinates_screen && placing.window) {
                    picture.x += placing.window->x;
                    picture.y += placing.window->y;
                }
                if (object.kind != Kind::frame && r != picture)
                    fuzzing::fail("an object's extents are not the picture's");
                break;
            }
            case 2: {  // GetChildAtIndex, GetIndexInParent
                const std::vector<Object> below = children(tree, object);
                const int index = input.number(-2, 4);
                if (index >= 0 && static_cast<std::size_t>(index) < below.size() &&
                    index_in_parent(tree, below[static_cast<std::size_t>(index)]) != index)
                    fuzzing::fail("the child at an index has another index");
                break;
            }
            default: {  // A path a reader names.
                const std::string path =
                    "/org/a11y/atspi/accessible/" + input.bytes(input.byte() % 16);
                if (const std::optional<Object> named = object_at(path);
                    named && path_of(*named) != path)
                    fuzzing::fail("a path names an object of another path");
                break;
            }
        }
    }
    return 0;
}
