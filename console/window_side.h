// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "console/model/key.h"
#include "console/model/pc_keys.h"
#include "console/model/text_screen.h"

namespace console {

// What a window may do to the running program: hand over the user's acts and read the screen
// that the program thread published. Every entry is safe from the window's thread; all but
// press_key return at once, and nothing here reaches the live screen or the file channels.
class WindowSide {
public:
    // A key-down that gives a key for the key buffer; false when the buffer was full and the
    // key is lost. While the line input reads, a key that finds the buffer full waits up to
    // 100 ms for the reader to make room (a burst of typed keys arrives whole); otherwise it
    // returns at once, once a program thread that waited for the key has had the calling
    // thread's processor to take it.
    virtual bool press_key(Key key) = 0;
    // A keyless press: a key-down that gives no key but ends a wait (Shift, Ctrl or Alt alone,
    // a lock switching on).
    virtual void press_keyless() = 0;
    virtual void press_pause() = 0;
    virtual void press_ctrl_break() = 0;
    virtual void request_close() = 0;
    // The answer a paste asked for now belongs to: the one being read, or the next one while
    // the program goes from one question to the next; none (0) while no answer is being read
    // (the title, the closing lines, the end prompt, a box open).
    virtual std::uint64_t paste_ticket() const = 0;
    // The text of the paste asked for with `ticket` arrived, as the bytes the paste types (see
    // pasted_characters in console/model/paste_text.h). They join the keys after every key
    // typed so far and before any typed later, none lost to the key buffer; nothing is
    // pasted when that answer has ended by now. Returns at once.
    virtual void paste(std::uint64_t ticket, std::string bytes) = 0;
    // Copies the published screen when it changed since `generation`, and updates it.
    virtual bool published_screen(TextScreen& out, std::uint64_t& generation) const = 0;

protected:
    ~WindowSide() = default;
};

// Hands a key-down's action to the program: its key, a keyless press, Pause or Ctrl+Break.
// Returns what only the window itself can carry out (Alt+Enter's full screen, a paste, a
// copy), which the program never sees; KeyAction::nothing for everything else.
inline KeyAction hand_over(WindowSide& program, const KeyDown& down) {
    switch (down.action) {
        case KeyAction::key:
            program.press_key(down.key);
            break;
        case KeyAction::keyless:
            program.press_keyless();
            break;
        case KeyAction::pause:
            program.press_pause();
            break;
        case KeyAction::ctrl_break:
            program.press_ctrl_break();
            break;
        case KeyAction::full_screen:
        case KeyAction::paste:
        case KeyAction::copy:
            return down.action;
        case KeyAction::text:
        case KeyAction::nothing:
            break;
    }
    return KeyAction::nothing;
}

}  // namespace console
