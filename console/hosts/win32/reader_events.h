// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/reader_text.h"
#include "console/model/text_screen.h"

namespace console::win32 {

// What a screen reader is told of a change of the reader text: a typed character or a
// line the program printed is read out (added), an erased character too (removed).
struct Announcement {
    enum class Kind { added, removed };
    Kind kind = Kind::added;
    std::u32string text;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

// The announcements of one change, the caret where it stands after it: the inserted text, one
// for each of its lines, their blanks at either end dropped and blank lines left out (but an
// insertion of blanks alone, a typed space or tab, is read as it is); with nothing inserted,
// the deleted text when the caret stands where it was, as after a Backspace (not the blank a
// caret's row kept for it, gone with the cursor at the answer's end, nor a cleared screen).
std::vector<Announcement> announcements(const TextChange& change, std::optional<std::size_t> caret);

// The window's side of a reader's view: it keeps the reader text of the screen it showed last,
// and tells a new screen's changes to the `Sink` (the host's UI Automation and MSAA events).
class ReaderEvents {
public:
    class Sink {
    public:
        virtual void text_changed() = 0;
        virtual void caret_moved() = 0;
        virtual void announce(const Announcement& announcement) = 0;

    protected:
        ~Sink() = default;
    };

    // The window shows `screen` now.
    void show(const TextScreen& screen, const CodePage& page, Sink& sink);

private:
    std::u32string text_;
    std::optional<std::size_t> caret_;
};

}  // namespace console::win32
