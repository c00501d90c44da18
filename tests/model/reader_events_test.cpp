// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader is told of each new screen: the text's change, the caret's move, and
// what is read out of a typed letter, a Backspace, a new line and a cleared screen.
#include "console/model/reader_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/code_page.h"

namespace {

using console::Announcement;
using console::ReaderEvents;
using console::TextScreen;
using console::windows_1252_page;

// What the sink heard, in order: "text", "caret", "+..." for an added text, "-..." for a
// removed one.
class Heard final : public ReaderEvents::Sink {
public:
    void text_changed(const console::TextChange&) override { told.push_back(U"text"); }
    void caret_moved(std::size_t) override { told.push_back(U"caret"); }
    void announce(const Announcement& announcement) override {
        told.push_back((announcement.kind == Announcement::Kind::added ? U"+" : U"-") +
                       announcement.text);
    }
    std::vector<std::u32string> told;
};

TextScreen asking(const std::string& answer) {
    TextScreen screen;
    screen.print("Please enter your name? " + answer, false);
    screen.show_cursor(true);
    return screen;
}

std::string printed(const std::vector<std::u32string>& told) {
    std::string out;
    for (const std::u32string& one : told) {
        for (const char32_t c : one) out += c < 128 ? static_cast<char>(c) : '~';
        out += '|';
    }
    return out;
}

TEST(ReaderEvents, EachScreenTellsItsChangeAndWhatIsReadOut) {
    struct Row {
        const char* what;
        TextScreen before;
        TextScreen after;
        std::vector<std::u32string> expected;
    };
    TextScreen next_question = asking("Ann");
    next_question.show_cursor(false);
    next_question.print("", true);
    next_question.print("Page will be displayed in what color letters?? ", false);
    next_question.show_cursor(true);
    TextScreen title;
    title.print("                      The title", true);
    title.print("", true);
    title.print("second line", true);
    const Row rows[] = {
        {"a typed letter is read out", asking("An"), asking("Ann"), {U"text", U"+n", U"caret"}},
        {"a typed space too", asking("Ann"), asking("Ann "), {U"text", U"+ ", U"caret"}},
        {"a Backspace reads the erased letter",
         asking("Ann"),
         asking("An"),
         {U"text", U"-n", U"caret"}},
        {"a new line reads the question printed, without its trailing blank",
         asking("Ann"),
         next_question,
         {U"text", U"+Page will be displayed in what color letters??", U"caret"}},
        {"a cleared screen's new lines are read one by one, blank rows left out",
         asking("Ann"),
         title,
         {U"text", U"+The title", U"+second line", U"caret"}},
        {"the same screen again tells nothing", asking("Ann"), asking("Ann"), {}},
        // The question is 24 columns: 56 more fill the row, the wrap pending.
        {"a blank typed into the row's last column is read out",
         asking(std::string(55, 'x')),
         asking(std::string(55, 'x') + " "),
         {U"text", U"+ ", U"caret"}},
        {"a Backspace that undid a wrap reads the letter it erased on the next row",
         asking(std::string(56, 'x') + "y"),
         asking(std::string(56, 'x')),
         {U"text", U"-y", U"caret"}},
        {"the blanks a row keeps for the cursor coming back are not read out",
         asking(std::string(40, 'x') + std::string(16, ' ') + "y"),
         asking(std::string(40, 'x') + std::string(16, ' ')),
         {U"text", U"text", U"-y", U"caret"}},
    };
    for (const Row& row : rows) {
        // Given a window that showed `before`
        ReaderEvents events;
        Heard first;
        events.show(row.before, windows_1252_page(), first);

        // When it shows `after`
        Heard heard;
        events.show(row.after, windows_1252_page(), heard);

        // Then the reader is told this
        EXPECT_EQ(printed(heard.told), printed(row.expected)) << row.what;
    }
}

TEST(ReaderEvents, TheFirstScreenIsReadWholeAndACursorThatGoesTakesItsBlankUnread) {
    ReaderEvents events;
    Heard heard;
    events.show(asking(""), windows_1252_page(), heard);
    EXPECT_EQ(printed(heard.told), printed({U"text", U"+Please enter your name?", U"caret"}));

    TextScreen hidden = asking("");
    hidden.show_cursor(false);
    Heard after;
    events.show(hidden, windows_1252_page(), after);
    // The cursor's row kept its blank up to the cursor; it goes with the cursor, unread.
    EXPECT_EQ(printed(after.told), printed({U"text", U"caret"}));
}

}  // namespace
