// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace e2e {

// Types characters that the keyboard layout has no key for, as a keyboard of another country
// would deliver them: each is lent one of the key codes that the layout leaves unused, and that
// key is pressed and released through XTest. The program sees a character arrive with no key of
// its own, as from an input method.
class ForeignKeys {
public:
    explicit ForeignKeys(Display* display);

    // How many characters one call may type: the lent keys are only lent again after the
    // program has taken these, which the caller waits for (on the screen's echo).
    std::size_t batch() const { return spare_.size(); }
    void type(const std::u32string& characters);

private:
    Display* display_;
    std::vector<KeyCode> spare_;
};

}  // namespace e2e
