// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <optional>

#include "console/model/picture.h"

namespace console::wayland {

// The smallest block of cells that holds both; either may be none.
std::optional<CellArea> unite(std::optional<CellArea> a, std::optional<CellArea> b);

// The window's buffers as the compositor holds them, and what each one lacks. A buffer that
// comes back into use still shows the frame it was last shown with: before it is shown again
// it must repaint every cell that changed since, in the frames the other buffers carried. A
// buffer that the compositor holds is never painted; when all of them are held, a third is
// made, and beyond that the frame waits for a release. Bookkeeping only: the host owns the
// buffers themselves, slot for slot.
class BufferRing {
public:
    static constexpr int most = 3;

    // The buffer to paint the next frame into: a released one, or a new one while fewer than
    // `most` exist; none while every buffer is held.
    std::optional<int> acquire();
    // The cells `slot` must paint to show the picture as it is now, where `changed` are the
    // cells that differ from the frame shown last (none: the same picture again): those, and
    // every cell changed since the buffer was last shown. All of them for a buffer that never
    // was shown; none when it shows the picture already.
    std::optional<CellArea> repaint(int slot, std::optional<CellArea> changed) const;
    // The frame painted into `slot` went to the compositor, which holds the buffer now.
    void committed(int slot, std::optional<CellArea> changed);
    // Whether `slot` was never shown, so that all of it is to be painted, margins included.
    bool fresh(int slot) const { return slots_[static_cast<std::size_t>(slot)].fresh; }
    void released(int slot);

    int count() const { return count_; }
    bool held(int slot) const { return slots_[static_cast<std::size_t>(slot)].held; }
    // The buffers no longer fit (a new size or scale): every slot is given up. Buffers still
    // held are the host's to destroy once released.
    void reset() { *this = BufferRing(); }

private:
    struct Slot {
        bool held = false;
        bool fresh = true;               // Never shown: it holds nothing of the picture.
        std::optional<CellArea> missed;  // Changed since this buffer was last shown.
    };
    std::array<Slot, most> slots_{};
    int count_ = 0;
};

}  // namespace console::wayland
