// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/text_screen.h"

namespace console {

// The screen as a screen reader reads it: its 25 rows, each as a copy gives it (each byte as
// the character it stands for or shows, trailing blanks dropped), joined by line feeds; the
// cursor's row keeps its blanks up to the cursor while the cursor shows, so that the caret
// after "? " has a place (and a blank typed into the row's last column is one of them).
std::u32string reader_text(const TextScreen& screen, const CodePage& page);

// Where the caret is in that text: at the cursor while it shows (after the row's last cell while
// a wrap is pending there); none otherwise.
std::optional<std::size_t> caret_offset(const TextScreen& screen, const CodePage& page);
// Where a reader finds the caret in the screen's reader text `text`: at the cursor while it
// shows, otherwise at the end of the cursor's row, where printing goes on.
std::size_t reader_caret(const TextScreen& screen, std::u32string_view text, const CodePage& page);

// What changed from one reader text to the next, as a terminal tells its readers: the old
// characters taken away at `at`, then the new ones put there. A typed letter is one insert at
// the caret, a Backspace one delete before it, a cleared screen with a question on it the old
// text deleted and the question inserted.
struct TextChange {
    std::size_t at = 0;
    std::u32string deleted;
    std::u32string inserted;
    friend bool operator==(const TextChange&, const TextChange&) = default;
};
// None when the texts are the same.
std::optional<TextChange> text_change(std::u32string_view before, std::u32string_view after);

// What changed from one screen's reader text to the next, row by row as a terminal tells it,
// each change applied after the one before: a row's own change where it differs (a typed
// letter one insert at the caret, a Backspace one delete before it, a new row's text one insert
// at that row's start; the blank a row kept for the cursor goes on its own); a scroll of the
// rows above the prompt row the rows that left at the top deleted, the new rows' line feeds
// inserted at the bottom, then each new row's text; and where no row that shows anything is
// left of the old screen (a cleared screen with new text on it), the old text deleted and the
// new inserted.
std::vector<TextChange> reader_changes(std::u32string_view before, std::u32string_view after);

}  // namespace console
