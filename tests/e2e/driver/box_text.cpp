// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/box_text.h"

#include <algorithm>
#include <array>

#include "console/model/glyphs.h"

namespace e2e {

namespace {

// One cell's pixels, `factor` times enlarged, at the cell's top-left corner (left, top).
using CellPixels = std::array<std::uint32_t, 8 * 16>;
CellPixels cell_pixels(const Image& image, int left, int top, int factor) {
    CellPixels cell{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            cell[static_cast<std::size_t>(y * 8 + x)] =
                image.at(left + x * factor, top + y * factor);
    return cell;
}

// Whether the glyph explains the cell: its set bits in one colour, its clear bits in another.
bool explains(const std::array<std::uint8_t, 16>& glyph, const CellPixels& cell) {
    std::optional<std::uint32_t> ink, paper;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
            std::optional<std::uint32_t>& colour = lit ? ink : paper;
            const std::uint32_t pixel = cell[static_cast<std::size_t>(y * 8 + x)];
            if (!colour) colour = pixel;
            if (*colour != pixel) return false;
        }
    }
    return !(ink && paper && *ink == *paper);
}

char read_box_cell(const CellPixels& cell) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            const bool ascii = code >= 32 && code < 127;
            if (ascii != (pass == 0)) continue;
            if (explains(console::glyphs[static_cast<std::size_t>(code)], cell))
                return static_cast<char>(code);
        }
    }
    return '?';
}

std::string trimmed(const std::string& row) {
    const auto first = row.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<std::string> box_rows(const Image& box, int factor) {
    const int cell_w = 8 * factor, cell_h = 16 * factor;
    std::vector<std::string> rows;
    if (box.width < cell_w || box.height < cell_h || box.width % cell_w || box.height % cell_h)
        return rows;
    for (int top = 0; top < box.height; top += cell_h) {
        std::string row;
        for (int left = 0; left < box.width; left += cell_w)
            row += read_box_cell(cell_pixels(box, left, top, factor));
        rows.push_back(row);
    }
    return rows;
}

std::optional<Point> find_button(const Image& box, const std::string& label, int factor) {
    const std::vector<std::string> rows = box_rows(box, factor);
    // The buttons stand below the text: looked for from the bottom up.
    for (std::size_t row = rows.size(); row-- > 0;) {
        const std::size_t at = rows[row].find(label);
        if (at == std::string::npos) continue;
        const double middle = static_cast<double>(at) + static_cast<double>(label.size()) / 2;
        return Point{static_cast<int>(middle * 8 * factor),
                     static_cast<int>((static_cast<double>(row) + 0.5) * 16 * factor)};
    }
    return std::nullopt;
}

bool box_shows_now(XSession& x, Window box, const std::vector<std::string>& lines, int factor) {
    const std::vector<std::string> rows = box_rows(x.capture(box), factor);
    std::size_t next = 0;
    for (const std::string& row : rows)
        if (next < lines.size() && trimmed(row) == lines[next]) ++next;
    return !rows.empty() && next == lines.size();
}

bool box_shows(XSession& x, Window box, const std::vector<std::string>& lines, int factor) {
    x.watch_drawing(box);
    return x.await([&] { return box_shows_now(x, box, lines, factor); });
}

std::string answer_box(XSession& x, const std::string& title, const std::vector<std::string>& lines,
                       BoxReply reply, int factor, const std::vector<int>& ends) {
    std::optional<Window> box;
    if (!x.await([&] { return (box = x.find_window(title)).has_value(); }, deadline_after(), ends))
        return "no box titled \"" + title + "\" appeared";
    x.watch_drawing(*box);
    if (!x.await([&] { return box_shows_now(x, *box, lines, factor); }, deadline_after(), ends)) {
        std::string text;
        for (const std::string& line : lines) text += "\n  " + line;
        text += "\nit shows:";
        for (const std::string& row : box_rows(x.capture(*box), factor))
            text += "\n  |" + row + "|";
        return "the box \"" + title + "\" does not show:" + text;
    }
    // A key answers the box once the box has the keyboard, which it takes as it maps (or the
    // window manager gives it, a moment later): a key typed before goes to the main window.
    if ((reply == BoxReply::enter || reply == BoxReply::n_key) &&
        !x.await([&] { return x.input_focus() == *box; }, deadline_after(), ends))
        return "the box \"" + title + "\" never had the keyboard";
    switch (reply) {
        case BoxReply::enter:
            x.key("Return");
            break;
        case BoxReply::n_key:
            x.key("n");
            break;
        case BoxReply::click_yes:
        case BoxReply::click_no: {
            const std::string label = reply == BoxReply::click_yes ? "Yes" : "No";
            const auto button = find_button(x.capture(*box), label, factor);
            if (!button) return "the box \"" + title + "\" has no " + label + " button";
            x.click(*box, button->x, button->y);
            break;
        }
        case BoxReply::close_button:
            x.request_close(*box);
            break;
    }
    const bool gone = x.await([&] { return !x.exists(*box); });
    x.forget_drawing(*box);
    if (!gone) return "the box \"" + title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
