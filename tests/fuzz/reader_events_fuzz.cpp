// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader is told between any two screens the program publishes (the window may
// show only some of them): the changes, applied in order to the first screen's reader text,
// each deleting what the text holds there, give the second's; the caret is told exactly when
// it moves, and stands where the second screen's caret is. A letter typed into an answer or
// erased from it, on a screen that changes only in that letter's cell, is one change of that
// letter, read out as that letter, beside at most the blanks the cursor's row kept for the
// cursor.
//
// Input: which of the published screens the window shows (a bit each), the keys' code page,
// then the screens as the program makes them (program_screens.h).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/reader_events.h"
#include "console/model/reader_text.h"
#include "console/model/screen_text.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/program_screens.h"

namespace {

using console::Announcement;
using console::CodePage;
using console::TextChange;
using console::TextScreen;
using fuzzing::Published;

// What the reader was told of one screen.
struct Told : console::ReaderEvents::Sink {
    std::vector<TextChange> changes;
    std::vector<Announcement> announced;
    std::optional<std::size_t> caret;
    void text_changed(const TextChange& change) override { changes.push_back(change); }
    void announce(const Announcement& announcement) override { announced.push_back(announcement); }
    void caret_moved(std::size_t at) override { caret = at; }
};

std::string shown(std::u32string_view text) {
    return console::utf8_of(text);
}

// The changes applied in order to `text`, each taking away exactly what the text holds where
// it deletes.
std::u32string applied(std::u32string text, const std::vector<TextChange>& changes) {
    for (const TextChange& change : changes) {
        if (change.at > text.size() ||
            text.compare(change.at, change.deleted.size(), change.deleted) != 0)
            fuzzing::fail("a change deletes what the text does not hold there: \"" +
                          shown(change.deleted) + "\" at " + std::to_string(change.at) + " of \"" +
                          shown(text) + "\"");
        if (change.deleted.empty() && change.inserted.empty())
            fuzzing::fail("a change that changes nothing");
        text.replace(change.at, change.deleted.size(), change.inserted);
    }
    return text;
}

bool blanks(std::u32string_view text) {
    return text.find_first_not_of(U' ') == std::u32string_view::npos;
}

int cells_differing(const TextScreen& a, const TextScreen& b) {
    int differing = 0;
    for (int row = 1; row <= console::screen_rows; ++row)
        for (int column = 1; column <= console::screen_columns; ++column)
            differing += !(a.at(row, column) == b.at(row, column));
    return differing;
}

// A letter typed or erased: one change of it, read out as it is, beside only the blanks the
// cursor's row kept.
void check_letter(const Told& told, Published published, const CodePage& page) {
    const std::u32string letter(1, console::shown_character(published.letter, page));
    const bool typed = published.kind == Published::Kind::typed;
    int of_the_letter = 0;
    for (const TextChange& change : told.changes) {
        if ((typed ? change.inserted : change.deleted) == letter &&
            (typed ? change.deleted : change.inserted).empty())
            ++of_the_letter;
        else if (!blanks(change.inserted) || !blanks(change.deleted))
            fuzzing::fail("a typed or erased letter told with another change: \"" +
                          shown(change.deleted) + "\" to \"" + shown(change.inserted) + "\"");
    }
    if (of_the_letter != 1) {
        std::string changes;
        for (const TextChange& change : told.changes)
            changes += " at " + std::to_string(change.at) + " \"" + shown(change.deleted) +
                       "\" to \"" + shown(change.inserted) + "\"";
        fuzzing::fail("a typed or erased letter \"" + shown(letter) + "\" is " +
                      std::to_string(of_the_letter) + " changes of it:" + changes);
    }
    const Announcement said{typed ? Announcement::Kind::added : Announcement::Kind::removed,
                            letter};
    if (told.announced.size() != 1 || !(told.announced[0] == said)) {
        std::string read_out;
        for (const Announcement& one : told.announced)
            read_out +=
                std::string(one.kind == Announcement::Kind::added ? " added \"" : " removed \"") +
                shown(one.text) + "\"";
        fuzzing::fail(std::string("a ") + (typed ? "typed" : "erased") + " letter \"" +
                      shown(letter) + "\" is not read out as itself:" + read_out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    const std::uint32_t skipped = static_cast<std::uint32_t>(input.byte()) << 8 | input.byte();
    // Windows-1252 as on Linux, or a page whose upper half are lead bytes of a multi-byte page
    // (they show their code page 437 glyphs).
    CodePage page = console::windows_1252_page();
    if (input.byte() & 1)
        for (std::size_t byte = 0x81; byte < page.size(); ++byte) page[byte] = 0;

    console::ReaderEvents reader;
    std::optional<TextScreen> last;
    int published = 0;
    fuzzing::program_screens(input, [&](const TextScreen& screen, Published made) {
        // The window shows a screen, or has already gone on to a later one.
        const bool shows = published++ < 16 ? !((skipped >> (published - 1)) & 1) : true;
        if (!shows) return;
        const std::u32string before = reader.text();
        const std::size_t caret_before = reader.caret();
        Told told;
        reader.show(screen, page, told);

        // The screen's reader text and caret, as the reader keeps them now.
        const std::u32string& text = reader.text();
        if (applied(before, told.changes) != text)
            fuzzing::fail("the changes do not lead to the new text:\n" + shown(text));
        const std::size_t caret = reader.caret();
        if (caret > text.size()) fuzzing::fail("the caret is beyond the text");
        if (told.caret.has_value() != (caret != caret_before) ||
            (told.caret && *told.caret != caret))
            fuzzing::fail("the caret is told other than when it moves, or elsewhere");
        // Only a screen shown right after the one before it is a single letter's change.
        const bool next =
            last && published >= 2 && (published - 2 >= 16 || !((skipped >> (published - 2)) & 1));
        if (made.kind != Published::Kind::other && next && cells_differing(*last, screen) == 1)
            check_letter(told, made, page);
        last = screen;
    });
    return 0;
}
