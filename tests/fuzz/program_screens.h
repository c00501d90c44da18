// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The screens the program can show, one after another as it publishes them, made from a fuzz
// input by the program's own operations: texts printed with or without their line end, fitted
// lines, colours, a cleared screen, runs of line ends that scroll, questions whose answers are
// typed through the line editor (their wraps, scrolls, Backspaces and refusals), and the end
// prompt, after which nothing changes. Each screen comes with what made it, so that a target
// can tell a typed or erased letter from the rest.
#include <cstdint>
#include <string>

#include "console/model/key.h"
#include "console/model/line_editor.h"
#include "console/model/text_screen.h"
#include "fuzz/fuzz_input.h"

namespace fuzzing {

// What made a published screen: one letter appended to an answer or erased from it (`letter`
// is its byte), or anything else.
struct Published {
    enum class Kind { other, typed, erased };
    Kind kind = Kind::other;
    std::uint8_t letter = 0;
};

// Calls `shown(screen, published)` for each screen the input makes, the first being the empty
// screen the program starts with.
template <typename Shown>
void program_screens(Input& input, Shown&& shown) {
    console::TextScreen screen;
    shown(screen, Published{});
    while (!input.empty()) {
        switch (input.byte() % 7) {
            case 0:
            case 1: {  // A text, its line ended or not, fitted first or not.
                const bool end = input.byte() & 1;
                const std::string text = input.bytes(input.byte() % 120);
                if (input.byte() & 1) screen.fit_line(text.size());
                screen.print(text, end);
                break;
            }
            case 2: {  // A question and its answer, a screen for every key.
                screen.print(input.bytes(input.byte() % 90), false);
                screen.print("? ", false);
                screen.show_cursor(true);
                shown(screen, Published{});
                console::LineEditor editor(screen);
                for (int keys = input.byte() % 64; keys > 0 && !input.empty(); --keys) {
                    console::Key key = console::Key::byte(input.byte());
                    if (key.code == 0) key = console::Key::extended(input.byte());
                    // Enter ends the answer below; Ctrl+G shows nothing.
                    if (key == console::Key::byte(13) || key == console::Key::byte(7)) continue;
                    const console::Text before = editor.line();
                    editor.take(key);
                    const console::Text& after = editor.line();
                    Published published;
                    if (after.size() == before.size() + 1 && after.starts_with(before))
                        published = {Published::Kind::typed,
                                     static_cast<std::uint8_t>(after.back())};
                    if (before.size() == after.size() + 1 && before.starts_with(after))
                        published = {Published::Kind::erased,
                                     static_cast<std::uint8_t>(before.back())};
                    shown(screen, published);
                }
                if (input.byte() & 1) {  // The answer ends, or is left waiting for the next key.
                    editor.take(console::Key::byte(13));
                    screen.show_cursor(false);
                } else {
                    return;
                }
                break;
            }
            case 3:
                screen.clear();
                break;
            case 4:
                screen.set_colour(input.number(-3, 40));
                break;
            case 5:
                for (int n = input.byte() % 30; n > 0; --n) screen.end_line();
                break;
            case 6:  // The end prompt, as the runtime shows it; the last screen.
                screen.set_scroll_region(console::prompt_row, console::prompt_row);
                screen.locate(console::prompt_row, 1);
                screen.end_line();
                screen.print("Press any key to continue", false);
                shown(screen, Published{});
                return;
        }
        shown(screen, Published{});
    }
}

}  // namespace fuzzing
