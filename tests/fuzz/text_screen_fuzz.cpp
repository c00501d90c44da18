// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen under arbitrary sequences of print, line end, clear, colour, fitting and
// scroll regions, compared cell for cell (and cursor, wrap and colours) after every step with
// a plain second screen written from the rules alone.
//
// Input: one byte picks each step, the bytes after it give its arguments. A new scroll region
// is followed by a move into it, as the end prompt does; the cursor never sits below the
// region, where the rules say nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/model/text_screen.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/plain_screen.h"

namespace {

using console::TextScreen;
using fuzzing::PlainScreen;

std::string where(const TextScreen& screen, const PlainScreen& plain) {
    return "\nreal:\n" + console::to_string(screen) + "plain cursor " + std::to_string(plain.row) +
           "," + std::to_string(plain.column) + "\n";
}

void compare(const TextScreen& screen, const PlainScreen& plain, int step) {
    const std::string at = " after step " + std::to_string(step);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            const console::Cell& real = screen.at(row, column);
            const fuzzing::PlainCell& want = plain.cells[row - 1][column - 1];
            if (real.byte != want.byte || real.foreground != want.foreground ||
                real.background != want.background)
                fuzzing::fail("cell " + std::to_string(row) + "," + std::to_string(column) +
                              " differs" + at + where(screen, plain));
        }
    const bool pending = plain.column == 81;
    const int column = pending ? 80 : plain.column;
    if (screen.row() != plain.row || screen.column() != column || screen.wrap_pending() != pending)
        fuzzing::fail("cursor differs" + at + where(screen, plain));
    if (screen.foreground() != plain.foreground || screen.background() != plain.background)
        fuzzing::fail("colours differ" + at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    TextScreen screen;
    PlainScreen plain;
    for (int step = 1; !input.empty(); ++step) {
        switch (input.byte() % 8) {
            case 0:
            case 1: {  // Print a short text, the line ended or not.
                const bool end = input.byte() & 1;
                const std::string text = input.bytes(input.byte() % 200);
                screen.print(text, end);
                plain.print(text, end);
                break;
            }
            case 2:
                screen.end_line();
                plain.line_end();
                break;
            case 3:
                screen.clear();
                plain.clear();
                break;
            case 4: {
                const int colour = input.number(-3, 40);
                if (screen.set_colour(colour) != plain.set_colour(colour))
                    fuzzing::fail("colour " + std::to_string(colour) + " taken by one only");
                break;
            }
            case 5: {
                const int length = input.byte();
                screen.fit_line(static_cast<std::size_t>(length));
                plain.fit_line(length);
                break;
            }
            case 6: {  // A scroll region and a move into it.
                const int first = input.number(1, 25);
                const int last = input.number(first, 25);
                const int row = input.number(first, last);
                const int column = input.number(1, 80);
                screen.set_scroll_region(first, last);
                screen.locate(row, column);
                plain.first = first;
                plain.last = last;
                plain.row = row;
                plain.column = column;
                break;
            }
            case 7:  // Several line ends at once, to scroll far.
                for (int n = input.byte() % 30; n > 0; --n) {
                    screen.end_line();
                    plain.line_end();
                }
                break;
        }
        compare(screen, plain, step);
    }
    return 0;
}
