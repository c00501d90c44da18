// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/model/message_box.h"

namespace console {

// Everything the console runtime needs from a window system. The window side also calls the
// runtime's key and close entries (window_side.h) as the user acts. One host lives for the whole
// run.
class Host {
public:
    virtual ~Host() = default;

    // The program thread published a new text screen; the host paints it when it can.
    // Called often, from the program thread: it must return at once.
    virtual void screen_changed() = 0;

    // Shows a message box with no owner window and waits for the answer; the first button is the
    // default. Called from the program thread while the window goes on. `failed` when no box
    // could be shown at all.
    virtual BoxAnswer show_message_box(const MessageBox& box) = 0;

    // The program thread has ended for good and its file channels are closed: the host ends the
    // process, with exit code 0 as for every end of the program.
    virtual void program_ended() = 0;
};

}  // namespace console
