// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "tests/e2e/driver/output_screen.h"
#include "tests/e2e/driver/screen_copy.h"

namespace e2e {

// The output of a compositor whose screen a helper copies each time it has drawn something new
// (screen_copy.h: sway's screen copies, mutter's screen cast, kwin's screenshots): a wait
// sleeps on the copies and on the kind's other events (sway's window events), and looks again
// after each.
class CopiedScreen : public OutputScreen {
public:
    // `events` are descriptors that `drain` empties once they were readable.
    CopiedScreen(int factor, ScreenCopy& copy, std::vector<int> events = {},
                 std::function<void()> drain = {})
        : OutputScreen(factor), copy_(copy), events_(std::move(events)), drain_(std::move(drain)) {}

    const Image& capture() override { return copy_.screen(); }
    bool await(const std::function<bool()>& done, Clock::time_point deadline,
               const std::vector<int>& ends) override;

private:
    ScreenCopy& copy_;
    std::vector<int> events_;
    std::function<void()> drain_;
};

}  // namespace e2e
