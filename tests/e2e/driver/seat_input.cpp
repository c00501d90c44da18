// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/seat_input.h"

#include <stdexcept>

namespace e2e {

SeatInput::SeatInput(const std::string& keyboard, const std::string& pointer,
                     const std::string& layout, RunUser user,
                     const std::vector<std::string>& environment,
                     const std::filesystem::path& keymap_file, const std::filesystem::path& scratch,
                     std::function<const Image&()> output)
    : keyboard_(layout, keymap_file, as_user(user, {keyboard}), environment,
                scratch / "keyboard.log"),
      pointer_(as_user(user, {pointer}), environment, scratch / "pointer.log"),
      output_(std::move(output)) {}

SeatInput::SeatInput(const std::string& layout, HelperLink& link,
                     std::function<const Image&()> output)
    : keyboard_(layout, link), pointer_(link), output_(std::move(output)), parks_(true) {}

void SeatInput::type_letter(char32_t letter) {
    if (!keyboard_.type_letter(letter))
        throw std::runtime_error("the layout of the run has no key for the letter");
}

void SeatInput::move(Point at) {
    const Image& output = output_();
    pointer_.move(at.x, at.y, output.width, output.height);
}

void SeatInput::button(int number, bool down) {
    // The buttons as evdev numbers them: BTN_LEFT, BTN_MIDDLE, BTN_RIGHT.
    const unsigned code = number == 1 ? 0x110 : number == 2 ? 0x112 : 0x111;
    pointer_.button(code, down);
}

void SeatInput::gesture_done() {
    if (parks_) {
        const Image& output = output_();
        move({output.width - 1, output.height - 1});
    }
    pointer_.sync();
}

std::vector<int> SeatInput::ends() {
    return {keyboard_.process().exit_fd(), pointer_.process().exit_fd()};
}

}  // namespace e2e
