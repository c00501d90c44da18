// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "tests/e2e/driver/desktop.h"

namespace e2e {

// The screen of a kind whose windows show on a compositor's output (weston, sway): the
// window's picture is looked for anywhere on the output, and found again when it has moved;
// the full-screen view covers the whole output. A compositor's kind says how the output is
// copied and how a wait hears of its drawing.
class OutputScreen : public Screen {
public:
    explicit OutputScreen(int factor) : factor_(factor) {}

    // The output as it shows now, in its pixels; empty before it was first copied.
    virtual const Image& capture() = 0;

    int factor() const override { return factor_; }
    Image shown() override;
    std::string differences(const console::TextScreen& expected) override;
    Point place() override;
    std::string full_screen_differences(const console::TextScreen& expected) override;

    // Where the window's picture was last found on the output.
    std::optional<Point> last_place() const { return place_; }
    // Where `expected` (a picture at factor 1, a box's say) shows on the output now, all of
    // its pixels alike.
    std::optional<Point> find(const Image& expected);

protected:
    // The output as the full-screen view is compared on it: the copy itself, unless something
    // of the compositor's own may show over the view (a pointer).
    virtual Image full_screen_capture() { return capture(); }

private:
    int factor_;
    std::optional<Point> place_;
};

}  // namespace e2e
