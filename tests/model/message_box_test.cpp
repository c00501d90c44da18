// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/message_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/model/glyphs.h"
#include "console/model/picture.h"

namespace console {
namespace {

// The error report for error 70 in statement 13, and the box shown when memory runs out.
MessageBox error_report() {
    return {.title = "Unhandled Error #70",
            .text = "Line: 13 (in main module)\nPermission denied\nContinue?",
            .buttons = BoxButtons::yes_no};
}
MessageBox out_of_memory() {
    return {.title = "Critical Error #16", .text = "Out of memory", .buttons = BoxButtons::ok};
}

// The box's own cells of one row, its trailing spaces dropped.
std::string box_row(const BoxDialog& dialog, int row) {
    std::string text = dialog.screen().row_text(row).substr(0, dialog.columns());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The box as text, a failing test prints it; the focus marks show as > and <.
std::string box_to_string(const BoxDialog& dialog) {
    std::string out;
    for (int row = 1; row <= dialog.rows(); ++row) {
        std::string line = box_row(dialog, row);
        for (char& c : line)
            if (c == '\x10' || c == '\x11') c = c == '\x10' ? '>' : '<';
        out += "|" + line + "\n";
    }
    return out;
}

std::string answer_name(std::optional<BoxAnswer> answer) {
    if (!answer) return "none";
    switch (*answer) {
        case BoxAnswer::ok:
            return "OK";
        case BoxAnswer::yes:
            return "Yes";
        case BoxAnswer::no:
            return "No";
        case BoxAnswer::failed:
            return "failed";
    }
    return "?";
}

// One thing the user does to the box: a key, or a click at a pixel of the box at factor 1.
struct Input {
    BoxKey key = BoxKey::other;
    char character = 0;
    bool is_click = false;
    int x = 0;
    int y = 0;
};
Input key(BoxKey key, char character = 0) {
    return {.key = key, .character = character};
}
Input typed(char character) {
    return {.key = BoxKey::character, .character = character};
}
Input click(int x, int y) {
    return {.is_click = true, .x = x, .y = y};
}

struct AnswerCase {
    const char* name = "";
    MessageBox box{};
    std::vector<Input> inputs{};
    std::optional<BoxAnswer> answer{};  // What the last input gives; the ones before give none.
    int focused = 0;
};

// The error report's buttons sit on pixel rows 80..95, Yes on x 40..103 and No on x 120..183;
// the out-of-memory box's OK on rows 48..63, x 56..119.
const std::vector<AnswerCase> answer_cases = {
    {"Enter presses Yes, the default", error_report(), {key(BoxKey::enter)}, BoxAnswer::yes},
    {"Space presses Yes, the default", error_report(), {key(BoxKey::space)}, BoxAnswer::yes},
    {"Tab moves to No, which Enter presses",
     error_report(),
     {key(BoxKey::tab), key(BoxKey::enter)},
     BoxAnswer::no,
     1},
    {"Tab wraps from No back to Yes",
     error_report(),
     {key(BoxKey::tab), key(BoxKey::tab), key(BoxKey::space)},
     BoxAnswer::yes},
    {"Shift+Tab wraps from Yes to No",
     error_report(),
     {key(BoxKey::shift_tab), key(BoxKey::space)},
     BoxAnswer::no,
     1},
    {"Shift+Tab comes back from No to Yes",
     error_report(),
     {key(BoxKey::tab), key(BoxKey::shift_tab)},
     std::nullopt,
     0},
    {"Right moves to No, and wraps back to Yes",
     error_report(),
     {key(BoxKey::right), key(BoxKey::right)},
     std::nullopt,
     0},
    {"Left wraps from Yes to No", error_report(), {key(BoxKey::left)}, std::nullopt, 1},
    {"Right then Enter presses No",
     error_report(),
     {key(BoxKey::right), key(BoxKey::enter)},
     BoxAnswer::no,
     1},
    {"Y answers Yes at once", error_report(), {typed('Y')}, BoxAnswer::yes},
    {"y answers Yes while No has the focus",
     error_report(),
     {key(BoxKey::tab), typed('y')},
     BoxAnswer::yes,
     1},
    {"N answers No at once", error_report(), {typed('N')}, BoxAnswer::no},
    {"n answers No", error_report(), {typed('n')}, BoxAnswer::no},
    {"Escape does nothing in a Yes/No box, and Enter still presses Yes",
     error_report(),
     {key(BoxKey::escape), key(BoxKey::enter)},
     BoxAnswer::yes},
    {"Escape leaves the focus where it is",
     error_report(),
     {key(BoxKey::tab), key(BoxKey::escape)},
     std::nullopt,
     1},
    {"other characters and keys do nothing",
     error_report(),
     {typed('o'), typed('\r'), typed(' '), typed('\x1b'), key(BoxKey::other)},
     std::nullopt},
    {"a click on Yes's first pixel presses Yes", error_report(), {click(40, 80)}, BoxAnswer::yes},
    {"a click on Yes's last pixel presses Yes", error_report(), {click(103, 95)}, BoxAnswer::yes},
    {"a click on No presses No while Yes has the focus",
     error_report(),
     {click(120, 88)},
     BoxAnswer::no},
    {"a click on No's last pixel presses No", error_report(), {click(183, 95)}, BoxAnswer::no},
    {"clicks beside, between, above and below the buttons do nothing",
     error_report(),
     {click(39, 88), click(104, 88), click(119, 88), click(184, 88), click(40, 79), click(120, 96),
      click(60, 20), click(0, 0), click(231, 111), click(-1, -1)},
     std::nullopt},
    {"Enter presses OK", out_of_memory(), {key(BoxKey::enter)}, BoxAnswer::ok},
    {"Space presses OK", out_of_memory(), {key(BoxKey::space)}, BoxAnswer::ok},
    {"Escape presses OK", out_of_memory(), {key(BoxKey::escape)}, BoxAnswer::ok},
    {"Tab, Shift+Tab, Left and Right keep the focus on OK",
     out_of_memory(),
     {key(BoxKey::tab), key(BoxKey::shift_tab), key(BoxKey::left), key(BoxKey::right),
      key(BoxKey::enter)},
     BoxAnswer::ok},
    {"Y and N do nothing in an OK box",
     out_of_memory(),
     {typed('Y'), typed('y'), typed('N'), typed('n')},
     std::nullopt},
    {"a click on OK's first pixel presses OK", out_of_memory(), {click(56, 48)}, BoxAnswer::ok},
    {"a click on OK's last pixel presses OK", out_of_memory(), {click(119, 63)}, BoxAnswer::ok},
    {"clicks around OK do nothing",
     out_of_memory(),
     {click(55, 56), click(120, 56), click(80, 47), click(80, 64), click(20, 20)},
     std::nullopt},
};

TEST(BoxDialog, AnswersKeysAndClicksAsAWindowsBoxDoes) {
    for (const AnswerCase& c : answer_cases) {
        SCOPED_TRACE(c.name);
        // Given
        BoxDialog dialog(c.box);

        // When
        std::optional<BoxAnswer> answer;
        for (std::size_t n = 0; n < c.inputs.size(); ++n) {
            const Input& input = c.inputs[n];
            answer = input.is_click ? dialog.click(input.x, input.y)
                                    : dialog.press(input.key, input.character);
            if (n + 1 < c.inputs.size()) {
                ASSERT_EQ(answer_name(answer), "none") << "input " << n + 1 << " answered early";
            }
        }

        // Then
        EXPECT_EQ(answer_name(answer), answer_name(c.answer)) << box_to_string(dialog);
        EXPECT_EQ(dialog.focused(), c.focused) << box_to_string(dialog);
    }
}

KeyDown byte(std::uint8_t b) {
    return {KeyAction::key, Key::byte(b)};
}
KeyDown scan(std::uint8_t s) {
    return {KeyAction::key, Key::extended(s)};
}
const KeyDown keyless{KeyAction::keyless, {}};
const KeyDown full_screen{KeyAction::full_screen, {}};

TEST(BoxPress, NamesTheKeysAMessageBoxTellsApart) {
    struct Row {
        const char* what;
        KeyDown down;
        BoxKey key;
        char character;
    };
    const Row rows[] = {
        {"Enter", byte(13), BoxKey::enter, 0},
        {"Space", byte(' '), BoxKey::space, 0},
        {"Tab", byte(9), BoxKey::tab, 0},
        {"Shift+Tab", scan(0x0F), BoxKey::shift_tab, 0},
        {"Left", scan(0x4B), BoxKey::left, 0},
        {"Right", scan(0x4D), BoxKey::right, 0},
        {"Esc", byte(27), BoxKey::escape, 0},
        {"Y", byte('Y'), BoxKey::character, 'Y'},
        {"n", byte('n'), BoxKey::character, 'n'},
        {"Alt+N", scan(0x31), BoxKey::other, 0},
        {"Up", scan(0x48), BoxKey::other, 0},
        {"Shift alone", keyless, BoxKey::other, 0},
        {"Alt+Enter", full_screen, BoxKey::other, 0},
    };
    for (const Row& row : rows) {
        const BoxPress press = box_press(row.down);
        EXPECT_EQ(row.key, press.key) << row.what;
        EXPECT_EQ(row.character, press.character) << row.what;
    }
}

TEST(BoxDialog, AHeldKeyMovesBetweenTheButtonsAgainButNeverAnswers) {
    struct Row {
        const char* what;
        KeyDown down;
        bool repeats;
        int focused_after_repeat;
    };
    const Row rows[] = {
        {"Tab", byte(9), true, 1},      {"Shift+Tab", scan(0x0F), true, 1},
        {"Right", scan(0x4D), true, 1}, {"Left", scan(0x4B), true, 1},
        {"Enter", byte(13), false, 0},  {"Space", byte(' '), false, 0},
        {"Y", byte('y'), false, 0},     {"N", byte('n'), false, 0},
    };
    for (const Row& row : rows) {
        // Given a Yes/No box with Yes focused
        BoxDialog dialog(error_report());

        // When the key repeats while held
        const std::optional<BoxAnswer> answer = dialog.press(row.down, true);

        // Then only the keys that move the focus act, and no repeat answers
        EXPECT_EQ(row.repeats, BoxDialog::repeats(row.down)) << row.what;
        EXPECT_FALSE(answer.has_value()) << row.what;
        EXPECT_EQ(row.focused_after_repeat, dialog.focused()) << row.what;
    }
    // A key-down that is no repeat answers as the key does.
    BoxDialog dialog(error_report());
    EXPECT_EQ(std::optional<BoxAnswer>(BoxAnswer::no), dialog.press(byte('n')));
}

TEST(BoxDialog, ClosingTheWindowIsNoForYesNoAndOKForOK) {
    struct CloseCase {
        MessageBox box{};
        bool tab_first = false;
        BoxAnswer answer = BoxAnswer::ok;
    };
    const std::vector<CloseCase> cases = {
        {error_report(), false, BoxAnswer::no},
        {error_report(), true, BoxAnswer::no},
        {out_of_memory(), false, BoxAnswer::ok},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.box.title + (c.tab_first ? ", No focused" : ""));
        // Given
        BoxDialog dialog(c.box);
        if (c.tab_first) dialog.press(BoxKey::tab);

        // When
        const BoxAnswer answer = dialog.answer_on_close();

        // Then
        EXPECT_EQ(answer_name(answer), answer_name(c.answer));
    }
}

std::string repeat(char c, int count) {
    return std::string(static_cast<std::size_t>(count), c);
}

std::string numbered_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) {
        if (n > 1) text += '\n';
        text += "line ";
        text += std::to_string(n);
    }
    return text;
}

struct RowIs {
    int row = 1;
    std::string text;
};

// Rows 2 onwards showing "line 1" to "line <count>", then the row of buttons.
std::vector<RowIs> numbered_rows(int count) {
    std::vector<RowIs> rows;
    for (int n = 1; n <= count; ++n) rows.push_back({n + 1, "  line " + std::to_string(n)});
    return rows;
}
std::vector<RowIs> with_buttons(std::vector<RowIs> rows, RowIs buttons) {
    rows.push_back(std::move(buttons));
    return rows;
}

struct LayoutCase {
    const char* name = "";
    MessageBox box{};
    int columns = 0;
    int rows = 0;
    std::vector<RowIs> shown{};  // The box's rows, trailing spaces dropped; others are blank.
    int least_columns = 0;       // What the box's window asks for at least.
};

const std::vector<LayoutCase> layout_cases = {
    {"the error report: its three lines, then Yes focused beside No",
     error_report(),
     29,
     7,
     {{2, "  Line: 13 (in main module)"},
      {3, "  Permission denied"},
      {4, "  Continue?"},
      {6, "     \x10 Yes  \x11     No"}}},
    {"out of memory: as wide as its title, OK focused in the middle",
     out_of_memory(),
     22,
     5,
     {{2, "  Out of memory"}, {4, "       \x10  OK  \x11"}}},
    {"a short text in a box wide enough for its two buttons",
     {.title = "", .text = "?", .buttons = BoxButtons::yes_no},
     22,
     5,
     {{2, "  ?"}, {4, "  \x10 Yes  \x11     No"}}},
    {"a short text in a box wide enough for its OK button",
     {.title = "", .text = "Hi", .buttons = BoxButtons::ok},
     12,
     5,
     {{2, "  Hi"}, {4, "  \x10  OK  \x11"}}},
    {"an empty line stays a row; a line longer than 76 columns wraps by character",
     {.title = "", .text = "a\n\n" + repeat('x', 76) + "yz", .buttons = BoxButtons::ok},
     80,
     8,
     {{2, "  a"},
      {4, "  " + repeat('x', 76)},
      {5, "  yz"},
      {7, repeat(' ', 36) + "\x10  OK  \x11"}}},
    {"a title longer than 76 columns widens the box to the whole screen, no more",
     {.title = repeat('t', 90), .text = "Out of memory", .buttons = BoxButtons::ok},
     80,
     5,
     {{2, "  Out of memory"}, {4, repeat(' ', 36) + "\x10  OK  \x11"}}},
    {"of many lines the first 21 are shown, filling the screen",
     {.title = "", .text = numbered_lines(30), .buttons = BoxButtons::ok},
     12,
     25,
     with_buttons(numbered_rows(21), {24, "  \x10  OK  \x11"})},
    {"widened for its window's title bar, the buttons stay in the middle",
     error_report(),
     35,
     7,
     {{2, "  Line: 13 (in main module)"},
      {3, "  Permission denied"},
      {4, "  Continue?"},
      {6, repeat(' ', 8) + "\x10 Yes  \x11     No"}},
     35},
    {"a window that asks for less than the box needs changes nothing",
     error_report(),
     29,
     7,
     {{2, "  Line: 13 (in main module)"},
      {3, "  Permission denied"},
      {4, "  Continue?"},
      {6, "     \x10 Yes  \x11     No"}},
     10},
    {"a window that asks for more than the screen gets the whole screen",
     error_report(),
     80,
     7,
     {{2, "  Line: 13 (in main module)"},
      {3, "  Permission denied"},
      {4, "  Continue?"},
      {6, repeat(' ', 31) + "\x10 Yes  \x11     No"}},
     100},
};

TEST(BoxDialog, LaysOutTheLinesThenTheButtons) {
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(c.name);
        // When
        const BoxDialog dialog(c.box, c.least_columns);

        // Then
        const std::string shown = box_to_string(dialog);
        EXPECT_EQ(dialog.columns(), c.columns) << shown;
        EXPECT_EQ(dialog.rows(), c.rows) << shown;
        EXPECT_EQ(dialog.width(), c.columns * 8);
        EXPECT_EQ(dialog.height(), c.rows * 16);
        EXPECT_FALSE(dialog.screen().cursor_shown());
        std::vector<std::string> rows(static_cast<std::size_t>(c.rows));
        for (const RowIs& row : c.shown) rows[static_cast<std::size_t>(row.row - 1)] = row.text;
        for (int row = 1; row <= dialog.rows() && row <= screen_rows; ++row)
            EXPECT_EQ(box_row(dialog, row), rows[static_cast<std::size_t>(row - 1)])
                << "row " << row << "\n"
                << shown;
    }
}

TEST(BoxDialog, MovingTheFocusRedrawsBothButtonsAndNothingElse) {
    // Given the error report with Yes focused
    BoxDialog dialog(error_report());
    const TextScreen before = dialog.screen();

    // When
    dialog.press(BoxKey::tab);

    // Then exactly the cells of both buttons (row 6, columns 6..13 and 16..23) changed
    const TextScreen& after = dialog.screen();
    for (int row = 1; row <= screen_rows; ++row)
        for (int column = 1; column <= screen_columns; ++column) {
            const bool button =
                row == 6 && ((column >= 6 && column <= 13) || (column >= 16 && column <= 23));
            EXPECT_EQ(after.at(row, column) != before.at(row, column), button)
                << "row " << row << " column " << column << "\n"
                << box_to_string(dialog);
        }
    EXPECT_EQ(box_row(dialog, 6), "       Yes     \x10  No  \x11") << box_to_string(dialog);
    EXPECT_EQ(after.at(6, 16).background, after.at(6, 23).background);
    EXPECT_EQ(after.at(6, 16).background, before.at(6, 6).background) << "No took Yes's colours";
    EXPECT_EQ(after.at(6, 6).background, before.at(6, 16).background) << "Yes took No's colours";

    // When the focus comes back
    dialog.press(BoxKey::tab);

    // Then the box is as it was
    EXPECT_EQ(dialog.screen(), before) << box_to_string(dialog);
}

// The error report's picture, written out cell by cell: its bytes, and each cell's colours by a
// letter: p the light grey panel with black text, b a button (black on white), f the focused
// button (white on blue).
const std::vector<std::string> report_bytes = {
    "                             ", "  Line: 13 (in main module)  ",
    "  Permission denied          ", "  Continue?                  ",
    "                             ", "     \x10 Yes  \x11     No         ",
    "                             ",
};
const std::vector<std::string> report_colours = {
    "ppppppppppppppppppppppppppppp", "ppppppppppppppppppppppppppppp",
    "ppppppppppppppppppppppppppppp", "ppppppppppppppppppppppppppppp",
    "ppppppppppppppppppppppppppppp", "pppppffffffffppbbbbbbbbpppppp",
    "ppppppppppppppppppppppppppppp",
};

std::vector<std::uint32_t> expected_report_picture() {
    const int width = 29 * 8;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * 7 * 16));
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 29; ++column) {
            const char kind = report_colours[row][column];
            const int ink = kind == 'f' ? 15 : 0;
            const int paper = kind == 'p' ? 7 : kind == 'b' ? 15 : 1;
            const auto& glyph = glyphs[static_cast<std::uint8_t>(report_bytes[row][column])];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool lit = (glyph[y] & (0x80u >> x)) != 0;
                    pixels[static_cast<std::size_t>((row * 16 + y) * width + column * 8 + x)] =
                        palette[static_cast<std::size_t>(lit ? ink : paper)];
                }
        }
    return pixels;
}

TEST(BoxDialog, PaintsTheErrorReportPixelForPixel) {
    // Given
    const BoxDialog dialog(error_report());
    ASSERT_EQ(dialog.columns(), 29);
    ASSERT_EQ(dialog.rows(), 7);
    const std::vector<std::uint32_t> expected = expected_report_picture();

    for (const bool text_visible : {true, false}) {
        SCOPED_TRACE(text_visible ? "text phase of the blink" : "hidden phase of the blink");
        // When the host paints the box's cells into a picture of the box's size
        std::vector<std::uint32_t> painted(expected.size(), 0x123456);
        paint_cells(dialog.screen(), BlinkPhase{.text_visible = text_visible, .cursor_on = true},
                    {1, dialog.rows(), 1, dialog.columns()}, painted.data(), dialog.width());

        // Then every pixel is the glyph's in the cell's colours; nothing in the box blinks
        int wrong = 0;
        for (int y = 0; y < dialog.height(); ++y)
            for (int x = 0; x < dialog.width(); ++x) {
                const std::size_t at = static_cast<std::size_t>(y * dialog.width() + x);
                if (painted[at] == expected[at]) continue;
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << painted[at]
                                  << ", expected " << expected[at];
            }
        EXPECT_EQ(wrong, 0) << box_to_string(dialog);
    }
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(BoxCopyText, IsTheTitleTheTextAndTheButtonsBetweenDashesAsAWindowsBoxCopiesThem) {
    const std::string dashes = "---------------------------";
    EXPECT_EQ(
        dashes + "\n" + "Unhandled Error #76\n" + dashes + "\n" +
            "Line: 13 (in main module)\nPath not found\nContinue?\n" + dashes + "\n" +
            "Yes   No   \n" + dashes + "\n",
        box_copy_text({"Unhandled Error #76",
                       "Line: 13 (in main module)\nPath not found\nContinue?", BoxButtons::yes_no},
                      "\n"));
    EXPECT_EQ(dashes + "\r\nCritical Error #16\r\n" + dashes + "\r\nOut of memory\r\n" + dashes +
                  "\r\nOK   \r\n" + dashes + "\r\n",
              box_copy_text({"Critical Error #16", "Out of memory", BoxButtons::ok}, "\r\n"));
}

}  // namespace
}  // namespace console
