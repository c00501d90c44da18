// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/desktop.h"
#include "tests/e2e/driver/users.h"
#include "tests/e2e/driver/virtual_keyboard.h"
#include "tests/e2e/driver/virtual_pointer.h"

namespace e2e {

// The seat of a compositor that has no input devices of its own (headless): the driver's one
// keyboard, in the run's layout, and its one pointer, devices that helpers keep for the whole
// run and make before the program starts, so that the seat has them when the program binds it.
// They are wlroots' virtual keyboard and pointer, each of a helper of its own (sway), or the
// devices of one helper that hands on both (mutter's remote desktop, kwin's fake input). The
// pointer moves in the output's pixels, out of the output's whole size.
class SeatInput : public Input {
public:
    // wlroots' devices: the helpers are the programs `keyboard` and `pointer`
    // (wlr_virtual_keyboard and wlr_virtual_pointer), run as the kind's user; the keymap goes to
    // `keymap_file`, the helpers' logs to `scratch`; the pointer's moves are in the pixels of the
    // output as `output` shows it.
    SeatInput(const std::string& keyboard, const std::string& pointer, const std::string& layout,
              RunUser user, const std::vector<std::string>& environment,
              const std::filesystem::path& keymap_file, const std::filesystem::path& scratch,
              std::function<const Image&()> output);
    // Both devices through one helper already running on `link`, which must outlive the input,
    // and whose compositor has both. After each gesture the pointer leaves for the output's
    // bottom right corner, which no window of a run covers (a window placed at the top of the
    // screen reaches its top right corner at twice the size): where the program draws its own
    // title bar, nothing of it stays lit under the pointer.
    SeatInput(const std::string& layout, HelperLink& link, std::function<const Image&()> output);

    void type(const std::string& keys) override { keyboard_.type(keys); }
    void key(const std::string& chord) override { keyboard_.key(chord); }
    // With its key of the run's layout; a letter it has none for is a fault of the test.
    void type_letter(char32_t letter) override;
    void move(Point at) override;
    void button(int number, bool down) override;
    // A round trip: the compositor has handed the gesture on to the window under the pointer.
    void gesture_done() override;

    // Returns once the compositor has had every key pressed so far, and so has handed them on
    // to the focused window before anything it is asked afterwards.
    void sync() { keyboard_.sync(); }
    // The helpers' ends.
    std::vector<int> ends();

private:
    VirtualKeyboard keyboard_;
    VirtualPointer pointer_;
    std::function<const Image&()> output_;
    bool parks_ = false;
};

}  // namespace e2e
