// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "console/model/text_screen.h"

namespace e2e {

// The screen one run is to show, step by step along its road, kept by the text screen's own
// rules: whichever window shows it, a test adds what it did and compares the window with it.
class ExpectedScreen {
public:
    // The title, as statement 3 leaves it.
    void title();
    // Question `index` (0 to 6) waiting for its answer after what the screen shows; the first
    // on a screen cleared.
    void question(int index);
    // What typing `keys` (printable bytes and tabs) echoes after the answer so far: a tab as
    // the spaces up to the next multiple of eight of the answer's bytes.
    void type(const std::string& keys);
    // Backspace, which erases the answer's last letter (not a tab's blanks).
    void erase();
    // Enter, which ends the answer and the line.
    void enter();
    // The closing screen with the first `lines` closing lines (1 or 2), and the end prompt.
    void closing(int lines, const std::string& location, bool prompt);

    const console::TextScreen& screen() const { return screen_; }
    // For what the steps above do not say (the cursor of a box's wait, say).
    console::TextScreen& screen() { return screen_; }

private:
    console::TextScreen screen_;
    console::TextScreen asked_;  // The screen as the question left it, before its answer.
    std::string answer_;         // The bytes of the answer typed so far, tabs expanded.
};

// The screen with cells `first` to `last` of a row in swapped colours, as a selection shows
// them.
console::TextScreen selected(const console::TextScreen& screen, int row, int first, int last);

}  // namespace e2e
