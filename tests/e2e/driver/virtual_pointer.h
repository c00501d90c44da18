// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"

namespace e2e {

// A pointer of a compositor's seat that the driver moves and presses: headless, the compositor
// has none of its own. A pointer helper keeps one device for the whole run and hands on each
// request: wlr_virtual_pointer's virtual pointer, or the remote input of mutter and kwin.
class VirtualPointer {
public:
    // The helper, run as `argv` (its program and the user it runs as) with `environment`;
    // returns once the compositor has the pointer.
    VirtualPointer(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& stderr_file);
    // The pointer of a helper already running whose compositor has it, on `link`, which must
    // outlive the pointer.
    explicit VirtualPointer(HelperLink& link) : helper_(&link) {}
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    Child& process() { return helper_->process(); }
    // The pointer to (x, y) of an area of `width` by `height` that stands for the whole output.
    void move(int x, int y, int width, int height);
    // A button (an evdev code: BTN_LEFT, BTN_MIDDLE) pressed or released where the pointer is.
    void button(unsigned code, bool down);
    // Returns once the compositor has had every request so far, and so has handed it on to
    // the window under the pointer.
    void sync();

private:
    std::optional<HelperLink> own_helper_;
    HelperLink* helper_ = nullptr;  // Its own, or another's.
};

}  // namespace e2e
