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

// The seat of a wlroots compositor that has no input devices of its own (headless): the
// driver's one virtual keyboard, in the run's layout, and its one virtual pointer, each a
// helper run as the kind's user and made before the program starts, so that the seat has them
// when the program binds it. The pointer moves in the output's pixels, out of the output's
// whole size.
class WlrInput : public Input {
public:
    // The helpers are the programs `keyboard` and `pointer` (wlr_virtual_keyboard and
    // wlr_virtual_pointer); the keymap goes to `keymap_file`, the helpers' logs to `scratch`;
    // the pointer's moves are in the pixels of the output as `output` shows it.
    WlrInput(const std::string& keyboard, const std::string& pointer, const std::string& layout,
             RunUser user, const std::vector<std::string>& environment,
             const std::filesystem::path& keymap_file, const std::filesystem::path& scratch,
             std::function<const Image&()> output);

    void type(const std::string& keys) override { keyboard_.type(keys); }
    void key(const std::string& chord) override { keyboard_.key(chord); }
    // With its key of the run's layout; a letter it has none for is a fault of the test.
    void type_letter(char32_t letter) override;
    void move(Point at) override;
    void button(int number, bool down) override;
    // A round trip: the compositor has handed the gesture on to the window under the pointer.
    void gesture_done() override { pointer_.sync(); }

    // Returns once the compositor has had every key pressed so far, and so has handed them on
    // to the focused window before anything it is asked afterwards.
    void sync() { keyboard_.sync(); }
    // The helpers' ends.
    std::vector<int> ends();

private:
    VirtualKeyboard keyboard_;
    VirtualPointer pointer_;
    std::function<const Image&()> output_;
};

}  // namespace e2e
