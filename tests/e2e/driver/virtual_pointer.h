// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"

namespace e2e {

// A pointer of a wlroots compositor's seat that the driver moves and presses: headless, the
// compositor has none of its own. The pointer helper (wlr_virtual_pointer) keeps one virtual
// pointer for the whole run and hands on each request.
class VirtualPointer {
public:
    // The helper, run as `argv` (its program and the user it runs as) with `environment`;
    // returns once the compositor has the pointer.
    VirtualPointer(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& stderr_file);

    Child& process() { return helper_.process(); }
    // The pointer to (x, y) of an area of `width` by `height` that stands for the whole output.
    void move(int x, int y, int width, int height);
    // A button (an evdev code: BTN_LEFT, BTN_MIDDLE) pressed or released where the pointer is.
    void button(unsigned code, bool down);
    // Returns once the compositor has had every request so far, and so has handed it on to
    // the window under the pointer.
    void sync();

private:
    HelperLink helper_;
};

}  // namespace e2e
