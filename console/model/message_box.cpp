// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/message_box.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace console {
namespace {

// The text keeps two columns of panel on each side, so its widest line fills the 80 columns.
constexpr int side_margin = 2;
constexpr int text_columns = screen_columns - 2 * side_margin;
// A row of panel above the text, one between the text and the buttons and one below them.
constexpr int max_lines = screen_rows - 4;

constexpr int button_width = 8;
constexpr int button_gap = 2;

// Black on light grey for the panel, buttons black on white, the focused one white on blue
// between two pointers, so that it stands out without its colours too.
constexpr int panel_ink = 0;
constexpr int panel_paper = 7;
constexpr int button_ink = 0;
constexpr int button_paper = 15;
constexpr int focus_ink = 15;
constexpr int focus_paper = 1;
constexpr char focus_left = '\x10';
constexpr char focus_right = '\x11';

constexpr std::array<std::string_view, 2> ok_labels = {"OK", ""};
constexpr std::array<std::string_view, 2> yes_no_labels = {"Yes", "No"};

// The text's lines as the box shows them: split on "\n", each longer line cut into rows of
// text_columns, at most max_lines in all.
std::vector<std::string_view> box_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        do {
            lines.push_back(line.substr(0, text_columns));
            line.remove_prefix(std::min<std::size_t>(line.size(), text_columns));
        } while (!line.empty());
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines.size() > max_lines) lines.resize(max_lines);
    return lines;
}

}  // namespace

std::string box_copy_text(const MessageBox& box, std::string_view line_end) {
    const std::string dashes(27, '-');
    std::string text;
    const auto line = [&](std::string_view content) {
        text += content;
        text += line_end;
    };
    line(dashes);
    line(box.title);
    line(dashes);
    std::string_view rest = box.text;
    for (;;) {
        const std::size_t end = rest.find('\n');
        line(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    line(dashes);
    std::string buttons;
    for (const std::string_view label :
         box.buttons == BoxButtons::yes_no ? yes_no_labels : ok_labels)
        if (!label.empty()) (buttons += label) += "   ";
    line(buttons);
    line(dashes);
    return text;
}

BoxPress box_press(const KeyDown& down) {
    if (down.action != KeyAction::key) return {};
    if (down.key.two_byte()) {
        switch (down.key.scan) {
            case 0x0F:
                return {BoxKey::shift_tab};
            case 0x4B:
                return {BoxKey::left};
            case 0x4D:
                return {BoxKey::right};
            default:
                return {};
        }
    }
    switch (down.key.code) {
        case 13:
            return {BoxKey::enter};
        case ' ':
            return {BoxKey::space};
        case 9:
            return {BoxKey::tab};
        case 27:
            return {BoxKey::escape};
        default:
            return {BoxKey::character, static_cast<char>(down.key.code)};
    }
}

BoxDialog::BoxDialog(const MessageBox& box, int least_columns) : buttons_(box.buttons) {
    const std::vector<std::string_view> lines = box_lines(box.text);
    std::size_t widest = std::min<std::size_t>(box.title.size(), text_columns);
    for (const std::string_view line : lines) widest = std::max(widest, line.size());
    // Wide enough for the buttons, and for the title, which the box's window shows above it.
    const int buttons_span = button_count() * button_width + (button_count() - 1) * button_gap;
    columns_ = std::max(static_cast<int>(widest), buttons_span) + 2 * side_margin;
    columns_ = std::max(columns_, std::min(least_columns, screen_columns));
    rows_ = static_cast<int>(lines.size()) + 4;
    button_row_ = rows_ - 1;
    first_button_column_ = (columns_ - buttons_span) / 2 + 1;

    screen_.set_scroll_region(1, screen_rows);
    screen_.set_colour(panel_ink);
    screen_.set_background(panel_paper);
    screen_.clear();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        screen_.locate(static_cast<int>(n) + 2, side_margin + 1);
        screen_.print(lines[n], false);
    }
    draw_buttons();
}

std::optional<BoxAnswer> BoxDialog::press(BoxKey key, char character) {
    const bool yes_no = buttons_ == BoxButtons::yes_no;
    switch (key) {
        case BoxKey::enter:
        case BoxKey::space:
            return answer_of(focused_);
        case BoxKey::escape:
            // A Yes/No box has no Cancel for Escape to press.
            if (!yes_no) return BoxAnswer::ok;
            return std::nullopt;
        case BoxKey::tab:
        case BoxKey::right:
            focused_ = (focused_ + 1) % button_count();
            draw_buttons();
            return std::nullopt;
        case BoxKey::shift_tab:
        case BoxKey::left:
            focused_ = (focused_ + button_count() - 1) % button_count();
            draw_buttons();
            return std::nullopt;
        case BoxKey::character:
            if (yes_no && (character == 'Y' || character == 'y')) return BoxAnswer::yes;
            if (yes_no && (character == 'N' || character == 'n')) return BoxAnswer::no;
            return std::nullopt;
        case BoxKey::other:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<BoxAnswer> BoxDialog::press(const KeyDown& down, bool repeat) {
    if (repeat && !repeats(down)) return std::nullopt;
    const BoxPress named = box_press(down);
    return press(named.key, named.character);
}

bool BoxDialog::repeats(const KeyDown& down) {
    switch (box_press(down).key) {
        case BoxKey::tab:
        case BoxKey::shift_tab:
        case BoxKey::left:
        case BoxKey::right:
            return true;
        default:
            return false;
    }
}

std::optional<BoxAnswer> BoxDialog::click(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return std::nullopt;
    if (y / cell_height + 1 != button_row_) return std::nullopt;
    const int column = x / cell_width + 1;
    for (int button = 0; button < button_count(); ++button) {
        const int first = button_column(button);
        if (column >= first && column < first + button_width) return answer_of(button);
    }
    return std::nullopt;
}

BoxAnswer BoxDialog::answer_on_close() const {
    return buttons_ == BoxButtons::yes_no ? BoxAnswer::no : BoxAnswer::ok;
}

int BoxDialog::button_count() const {
    return buttons_ == BoxButtons::yes_no ? 2 : 1;
}

int BoxDialog::button_column(int button) const {
    return first_button_column_ + button * (button_width + button_gap);
}

BoxAnswer BoxDialog::answer_of(int button) const {
    if (buttons_ == BoxButtons::ok) return BoxAnswer::ok;
    return button == 0 ? BoxAnswer::yes : BoxAnswer::no;
}

void BoxDialog::draw_buttons() {
    const auto& labels = buttons_ == BoxButtons::yes_no ? yes_no_labels : ok_labels;
    for (int button = 0; button < button_count(); ++button) {
        const bool focused = button == focused_;
        const std::string_view label = labels[static_cast<std::size_t>(button)];
        std::string face(button_width, ' ');
        face.replace((button_width - label.size()) / 2, label.size(), label);
        if (focused) {
            face.front() = focus_left;
            face.back() = focus_right;
        }
        screen_.set_colour(focused ? focus_ink : button_ink);
        screen_.set_background(focused ? focus_paper : button_paper);
        screen_.locate(button_row_, button_column(button));
        screen_.print(face, false);
    }
    screen_.set_colour(panel_ink);
    screen_.set_background(panel_paper);
}

}  // namespace console
