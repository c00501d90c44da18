// SPDX-License-Identifier: GPL-2.0-or-later
// Which buffer a frame is painted into, and what a buffer brought back into use must repaint.
#include "console/hosts/wayland/buffer_ring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using console::CellArea;
using console::wayland::BufferRing;

std::string describe(const std::optional<CellArea>& area) {
    if (!area) return "nothing";
    std::ostringstream out;
    out << "rows " << area->first_row << "-" << area->last_row << " columns " << area->first_column
        << "-" << area->last_column;
    return out.str();
}

// One step of the window's frames: a frame of `changed` cells painted into the buffer that
// acquire() gave, then committed; or the compositor's release of a buffer.
struct Step {
    enum Kind { frame, release } kind;
    std::optional<CellArea> changed;  // frame: what changed since the frame shown before.
    int slot = -1;                    // release: the buffer given back.
    // frame: the buffer expected from acquire() (-1: none, every buffer is held) and the
    // cells it is expected to repaint.
    int expected_slot = -1;
    std::optional<CellArea> expected_repaint;
};

Step frame(std::optional<CellArea> changed, int expected_slot,
           std::optional<CellArea> expected_repaint) {
    return {Step::frame, changed, -1, expected_slot, expected_repaint};
}
Step release(int slot) {
    return {Step::release, std::nullopt, slot, -1, std::nullopt};
}

const CellArea all{};
const CellArea cell_a{1, 1, 53, 53};  // "a" echoed after the first question.
const CellArea cell_b{1, 1, 54, 54};
const CellArea cell_c{1, 1, 55, 55};
const CellArea row_2{2, 2, 1, 80};
const CellArea a_to_b{1, 1, 53, 54};
const CellArea a_to_c{1, 1, 53, 55};
const CellArea a_and_row_2{1, 2, 1, 80};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(BufferRing, ABufferBackInUseRepaintsEveryCellChangedSinceItWasShown) {
    const Case cases[] = {
        {"the first frame paints everything", {frame(all, 0, all)}},
        {"a second buffer, new, paints everything while the first is held",
         {frame(all, 0, all), frame(cell_a, 1, all)}},
        {"the first buffer, released, repaints what the second showed and the new change",
         {frame(all, 0, all), frame(cell_a, 1, all), release(0), frame(cell_b, 0, a_to_b)}},
        {"a buffer released at once is reused with only the new change",
         {frame(all, 0, all), release(0), frame(cell_a, 0, cell_a), release(0),
          frame(cell_b, 0, cell_b)}},
        {"changes carried by two other buffers add up",
         {frame(all, 0, all), frame(cell_a, 1, all), frame(cell_b, 2, all), release(0),
          frame(cell_c, 0, a_to_c)}},
        {"changes far apart repaint the block that holds them",
         {frame(all, 0, all), frame(cell_a, 1, all), release(1), frame(row_2, 1, row_2), release(0),
          frame(std::nullopt, 0, a_and_row_2)}},
        {"the same picture again repaints only what the buffer missed",
         {frame(all, 0, all), frame(cell_a, 1, all), release(0), frame(std::nullopt, 0, cell_a)}},
        {"a buffer that missed nothing and has no change repaints nothing",
         {frame(all, 0, all), release(0), frame(std::nullopt, 0, std::nullopt)}},
        {"a third buffer is made while two are held, no fourth",
         {frame(all, 0, all), frame(cell_a, 1, all), frame(cell_b, 2, all),
          frame(cell_c, -1, std::nullopt)}},
        {"a release frees its buffer for the waiting frame, with all it missed",
         {frame(all, 0, all), frame(cell_a, 1, all), frame(cell_b, 2, all),
          frame(cell_c, -1, std::nullopt), release(1),
          frame(cell_c, 1, std::optional(CellArea{1, 1, 54, 55}))}},
        {"the lowest released buffer is used first",
         {frame(all, 0, all), frame(cell_a, 1, all), release(1), release(0),
          frame(cell_b, 0, a_to_b)}},
    };
    for (const Case& c : cases) {
        BufferRing ring;
        int index = 0;
        for (const Step& step : c.steps) {
            ++index;
            if (step.kind == Step::release) {
                ring.released(step.slot);
                continue;
            }
            const std::optional<int> slot = ring.acquire();
            ASSERT_EQ(step.expected_slot, slot.value_or(-1)) << c.name << ", step " << index;
            if (!slot) continue;
            EXPECT_FALSE(ring.held(*slot)) << c.name << ", step " << index;
            EXPECT_EQ(describe(step.expected_repaint), describe(ring.repaint(*slot, step.changed)))
                << c.name << ", step " << index;
            ring.committed(*slot, step.changed);
            EXPECT_TRUE(ring.held(*slot)) << c.name << ", step " << index;
        }
    }
}

TEST(BufferRing, NoHeldBufferIsEverGivenOut) {
    // Given three buffers, each committed in turn and released in another order
    BufferRing ring;
    std::vector<int> given;
    for (int round = 0; round < 30; ++round) {
        const std::optional<int> slot = ring.acquire();
        if (!slot) {
            // When every buffer is held, the oldest one comes back first
            ring.released(given[given.size() - BufferRing::most]);
            continue;
        }
        // Then no buffer is given out while the compositor holds it
        ASSERT_FALSE(ring.held(*slot)) << "round " << round;
        ring.committed(*slot, CellArea{1, 1, 1, 1});
        given.push_back(*slot);
    }
    EXPECT_EQ(BufferRing::most, ring.count());
}

TEST(BufferRing, AfterANewSizeEveryBufferStartsAfresh) {
    // Given two buffers that showed frames
    BufferRing ring;
    ring.committed(*ring.acquire(), all);
    ring.committed(*ring.acquire(), cell_a);
    ring.released(0);

    // When the window takes another size
    ring.reset();

    // Then the next frame goes into a new buffer that paints everything
    const std::optional<int> slot = ring.acquire();
    ASSERT_EQ(0, slot.value_or(-1));
    EXPECT_TRUE(ring.fresh(*slot));
    EXPECT_EQ(describe(all), describe(ring.repaint(*slot, cell_b)));
    EXPECT_EQ(1, ring.count());
}

}  // namespace
