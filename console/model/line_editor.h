// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/model/key.h"
#include "console/model/text.h"
#include "console/model/text_screen.h"

namespace console {

// The line input's editor: the typed line, the answer read from it, and the echo on the text
// screen. It starts at the screen's cursor and remembers the screen as it was then, so that a
// Backspace or a refused byte can redraw it as if only the remaining line had been typed.
// Pure: no clock, no threads; the runtime around it waits for keys and makes the pauses.
class LineEditor {
public:
    static constexpr std::size_t max_line = 255;

    enum class Step {
        more,   // Waiting for the next key.
        pause,  // Ctrl+G: the runtime pauses 250 ms, then goes on taking keys.
        done,   // Enter: the line is ended on the screen and the answer is final.
    };

    // Takes a copy of the screen as it is; the one allocation of the editor.
    explicit LineEditor(TextScreen& screen);

    Step take(Key key);

    const Text& line() const { return line_; }
    // The answer of the line as it stands, by the rules for one value.
    const Text& answer() const { return answer_; }

private:
    void append(char byte);
    void remove_last();
    void redraw();

    TextScreen& screen_;
    TextScreen start_;
    Text line_;
    Text answer_;
};

}  // namespace console
