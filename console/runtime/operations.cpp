// SPDX-License-Identifier: GPL-2.0-or-later
// The operations the program calls. Each one does nothing while an error is pending, so the
// rest of a statement after a failure is skipped.
#include <memory>
#include <new>

#include "console/model/errors.h"
#include "console/model/line_editor.h"
#include "console/operations.h"
#include "console/runtime/console.h"

namespace console {

namespace {

constexpr unsigned allocation_line_input = 16;  // The line input's copy of the screen.
constexpr auto bell_pause = std::chrono::milliseconds(250);

}  // namespace

void console_clear(Console& console) {
    if (console.error_pending()) return;
    console.screen().clear();
    console.publish();
}

void console_set_colour(Console& console, int foreground) {
    if (console.error_pending()) return;
    if (!console.screen().set_colour(foreground)) console.raise(error_illegal_function_call);
}

void console_fit_line(Console& console, const Text& text) {
    if (console.error_pending()) return;
    console.screen().fit_line(text.size());
    console.publish();
}

void console_print(Console& console, const Text& text, bool end_line) {
    if (console.error_pending()) return;
    // Byte 7 shows no glyph: the printing pauses there instead.
    std::string_view rest(text);
    for (auto bell = rest.find('\a'); bell != std::string_view::npos; bell = rest.find('\a')) {
        console.screen().print(rest.substr(0, bell), false);
        console.publish();
        console.pause_for(bell_pause);
        rest.remove_prefix(bell + 1);
    }
    console.screen().print(rest, end_line);
    console.publish();
}

void console_sleep(Console& console, int seconds) {
    if (console.error_pending()) return;
    console.sleep(seconds);
}

void console_input(Console& console, Text& variable) {
    if (console.error_pending()) return;
    variable.clear();
    const std::unique_ptr<LineEditor> editor =
        console.allocate<LineEditor>(allocation_line_input, console.screen());
    // The window may hand on a burst of keys while the line reads them (see reading_keys),
    // from the moment the cursor shows that the question waits.
    struct Reading {
        Console& console;
        explicit Reading(Console& c) : console(c) { console.reading_keys(true); }
        ~Reading() { console.reading_keys(false); }
    } reading(console);
    console.screen().show_cursor(true);
    console.publish();
    for (;;) {
        const LineEditor::Step step = editor->take(console.take_key());
        variable = editor->answer();
        if (step == LineEditor::Step::done) break;
        console.publish();
        if (step == LineEditor::Step::pause) console.pause_for(bell_pause);
    }
    console.screen().show_cursor(false);
    console.publish();
}

void console_end(Console& console) {
    console.end();
}

void statement_check(Console& console, unsigned statement) {
    console.check(statement);
}

void file_open_output(Console& console, const Text& name, int file_number) {
    if (console.error_pending()) return;
    if (const unsigned error = console.files().open_output(name, file_number)) console.raise(error);
}

void file_print(Console& console, int file_number, const Text& text, bool end_record) {
    if (console.error_pending()) return;
    if (const unsigned error = console.files().print(file_number, text, end_record))
        console.raise(error);
}

void file_close(Console& console, int file_number) {
    if (console.error_pending()) return;
    if (const unsigned error = console.files().close(file_number)) console.raise(error);
}

Text file_location(Console& console, const Text& name) {
    return console.files().location(name);
}

bool file_written_whole(Console& console, int file_number) {
    return console.files().written_whole(file_number);
}

}  // namespace console
