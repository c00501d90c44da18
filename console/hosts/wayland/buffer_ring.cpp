// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/wayland/buffer_ring.h"

#include <algorithm>

namespace console::wayland {

std::optional<CellArea> unite(std::optional<CellArea> a, std::optional<CellArea> b) {
    if (!a) return b;
    if (!b) return a;
    return CellArea{std::min(a->first_row, b->first_row), std::max(a->last_row, b->last_row),
                    std::min(a->first_column, b->first_column),
                    std::max(a->last_column, b->last_column)};
}

std::optional<int> BufferRing::acquire() {
    for (int slot = 0; slot < count_; ++slot)
        if (!held(slot)) return slot;
    if (count_ == most) return std::nullopt;
    slots_[static_cast<std::size_t>(count_)] = Slot{};
    return count_++;
}

std::optional<CellArea> BufferRing::repaint(int slot, std::optional<CellArea> changed) const {
    const Slot& buffer = slots_[static_cast<std::size_t>(slot)];
    if (buffer.fresh) return CellArea{};
    return unite(buffer.missed, changed);
}

void BufferRing::committed(int slot, std::optional<CellArea> changed) {
    for (int other = 0; other < count_; ++other) {
        Slot& buffer = slots_[static_cast<std::size_t>(other)];
        if (other == slot) {
            buffer = Slot{true, false, std::nullopt};
        } else if (!buffer.fresh) {
            buffer.missed = unite(buffer.missed, changed);
        }
    }
}

void BufferRing::released(int slot) {
    if (slot >= 0 && slot < count_) slots_[static_cast<std::size_t>(slot)].held = false;
}

}  // namespace console::wayland
