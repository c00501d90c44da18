// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/reader_text.h"
#include "console/model/text_screen.h"

namespace console {

// What a screen reader is told of a change of the reader text: a typed character or a
// line the program printed is read out (added), an erased character too (removed).
struct Announcement {
    enum class Kind { added, removed };
    Kind kind = Kind::added;
    std::u32string text;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

// The announcements of one change, where the next typed character went before it (`typed_at`,
// in the text as the changes before this one left it) and goes after it (`typing_at`; none
// without a cursor): the inserted text, one for each of its lines, their blanks at either end
// dropped and blank lines left out (but an insertion of blanks alone where the next character
// went, a typed space or tab, is read as it is: not the blanks a row keeps for the cursor when
// it comes back); with nothing inserted, the deleted text when the next character goes where it
// was, as after a Backspace (not the blank a caret's row kept for it, gone with the cursor at
// the answer's end, nor a cleared screen).
std::vector<Announcement> announcements(const TextChange& change,
                                        std::optional<std::size_t> typed_at,
                                        std::optional<std::size_t> typing_at);

// The window's side of a reader's view, the same on every system: it keeps the reader text of
// the screen it showed last and the caret a reader finds there, and tells a new screen's
// changes to the `Sink` (the system's accessibility events), in the order a terminal tells
// them: the text's change (what went, then what came), what is read out of it, then the caret
// when it stands elsewhere than the reader was last told.
class ReaderEvents {
public:
    class Sink {
    public:
        virtual void text_changed(const TextChange& change) = 0;
        virtual void announce(const Announcement& announcement) = 0;
        virtual void caret_moved(std::size_t caret) = 0;

    protected:
        ~Sink() = default;
    };

    // The window shows `screen` now.
    void show(const TextScreen& screen, const CodePage& page, Sink& sink);

    // The reader text and the caret of the screen shown last (before any: the empty screen's).
    const std::u32string& text() const { return text_; }
    std::size_t caret() const { return caret_; }

private:
    std::u32string text_ = reader_text(TextScreen{}, windows_1252_page());
    std::size_t caret_ = 0;
    std::optional<std::size_t> typing_at_;  // Where the next typed character went.
};

}  // namespace console
