// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/x_session.h"

namespace e2e {

struct Point {
    int x = 0;
    int y = 0;
};

// Reads message boxes by their pixels: each text is drawn with the font that message boxes use
// on this server, and its glyphs are looked for in a capture of the box.
class BoxReader {
public:
    explicit BoxReader(XSession& x);
    ~BoxReader();
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;

    // The centre of the place where the box shows `text` in one colour on another.
    std::optional<Point> find(const Image& box, const std::string& text);
    // Waits until the box shows every line, in this order from top to bottom.
    bool shows(Window box, const std::vector<std::string>& lines);

private:
    struct Mask {
        int width = 0;
        int height = 0;
        std::vector<bool> ink;
    };
    Mask draw(const std::string& text);

    XSession& x_;
    XFontSet fonts_ = nullptr;
};

// Waits for a box titled `title`, checks that it shows `lines`, and answers it: Yes by Return
// after giving it the focus, No by a click on its No button. Returns a failure text, or empty.
std::string answer_box(XSession& x, const std::string& title, const std::vector<std::string>& lines,
                       bool yes);

}  // namespace e2e
