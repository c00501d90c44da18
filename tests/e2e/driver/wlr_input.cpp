// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/wlr_input.h"

#include <stdexcept>

namespace e2e {

WlrInput::WlrInput(const std::string& keyboard, const std::string& pointer,
                   const std::string& layout, RunUser user,
                   const std::vector<std::string>& environment,
                   const std::filesystem::path& keymap_file, const std::filesystem::path& scratch,
                   std::function<const Image&()> output)
    : keyboard_(layout, keymap_file, as_user(user, {keyboard}), environment,
                scratch / "keyboard.log"),
      pointer_(as_user(user, {pointer}), environment, scratch / "pointer.log"),
      output_(std::move(output)) {}

void WlrInput::type_letter(char32_t letter) {
    if (!keyboard_.type_letter(letter))
        throw std::runtime_error("the layout of the run has no key for the letter");
}

void WlrInput::move(Point at) {
    const Image& output = output_();
    pointer_.move(at.x, at.y, output.width, output.height);
}

void WlrInput::button(int number, bool down) {
    // The buttons as evdev numbers them: BTN_LEFT, BTN_MIDDLE, BTN_RIGHT.
    const unsigned code = number == 1 ? 0x110 : number == 2 ? 0x112 : 0x111;
    pointer_.button(code, down);
}

std::vector<int> WlrInput::ends() {
    return {keyboard_.process().exit_fd(), pointer_.process().exit_fd()};
}

}  // namespace e2e
