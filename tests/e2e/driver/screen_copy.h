// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/helper_link.h"
#include "tests/e2e/driver/image.h"
#include "tests/e2e/driver/processes.h"

namespace e2e {

// A wlroots compositor's screen as the driver sees it: the screen copy helper (wlr_screencopy)
// copies the output whenever the compositor has drawn something new there, so that a wait
// sleeps until the pixels change instead of polling them. One copy is asked for at a time; the
// next one is asked for as soon as the last has been read.
class ScreenCopy {
public:
    // The helper, run as `argv` (its program and the user it runs as) with `environment`; its
    // descriptor's number is added to argv.
    ScreenCopy(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::filesystem::path& stderr_file);
    ~ScreenCopy();
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;

    // Readable when a copy is ready (or the helper ended).
    int fd() const { return link_.fd(); }
    Child& process() { return link_.process(); }
    // Reads the copy that is ready, if one is, and asks for the next; true when one was read.
    // Throws when the helper failed.
    bool take();
    // The screen as the last copy showed it (empty before the first), 0x00RRGGBB.
    const Image& screen() const { return screen_; }
    // Waits until the first copy came; throws when none came.
    const Image& first();

private:
    void ask();
    void read_pixels(unsigned flags);

    HelperLink link_;
    bool asked_ = false;
    // The shared memory the helper's copies land in, as the helper described it.
    const unsigned char* memory_ = nullptr;
    std::size_t size_ = 0;
    int width_ = 0, height_ = 0, stride_ = 0;
    unsigned format_ = 0;
    Image screen_;
};

}  // namespace e2e
