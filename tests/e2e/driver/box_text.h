// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/box_reply.h"
#include "tests/e2e/driver/x_session.h"

namespace e2e {

// The program's message box read back from its pixels: a text screen of 8x16 cells, each
// pixel enlarged `factor` times, every cell one glyph in two colours. Its rows as characters,
// '?' for a cell that no glyph explains; empty for an image that is not such a screen.
std::vector<std::string> box_rows(const Image& box, int factor = 1);
// The middle of the button that shows `label`, in the window's pixels.
std::optional<Point> find_button(const Image& box, const std::string& label, int factor = 1);
// Whether the box shows every line, in this order from top to bottom, each on a row of its
// own; and a wait for that, looking again each time the box is drawn.
bool box_shows_now(XSession& x, Window box, const std::vector<std::string>& lines, int factor = 1);
bool box_shows(XSession& x, Window box, const std::vector<std::string>& lines, int factor = 1);

// Waits for a box titled `title`, checks that it shows `lines`, and answers it without giving
// it the focus (it takes it by itself): a key once it has the keyboard, a click on a button, or
// a close request to its window, as a window manager's close button sends it. Then waits until
// it is gone. A failure text, or empty.
// The waits end early when one of `ends` becomes readable (the program's end).
std::string answer_box(XSession& x, const std::string& title, const std::vector<std::string>& lines,
                       BoxReply reply, int factor = 1, const std::vector<int>& ends = {});

}  // namespace e2e
