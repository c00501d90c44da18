// SPDX-License-Identifier: GPL-2.0-or-later
// Where the picture goes on the window's surface.
#include "console/hosts/sdl/paint_layout.h"

#include <gtest/gtest.h>

namespace {

using console::sdl::paint_layout;
using console::sdl::PaintLayout;

TEST(PaintLayout, PaintsDirectlyOnlyIntoASurfaceWithRoomForThePicture) {
    struct Row {
        const char* what;
        int width, height;
        bool picture_format;
        PaintLayout expected;
    };
    const Row rows[] = {
        {"the window's own size", 640, 400, true, {true, 1, 0, 0}},
        {"another pixel format", 640, 400, false, {false, 1, 0, 0}},
        {"a pixel narrower", 639, 400, true, {false, 1, 0, 0}},
        {"a pixel shorter", 640, 399, true, {false, 1, 0, 0}},
        {"a tiling cell", 500, 300, true, {false, 1, -70, -50}},
        {"a pixel wider, no room for a margin", 641, 401, true, {true, 1, 0, 0}},
        {"a larger surface centres the picture", 800, 600, true, {false, 1, 80, 100}},
        {"double density", 1280, 800, true, {false, 2, 0, 0}},
        {"a full screen of 1280x1024", 1280, 1024, true, {false, 2, 0, 112}},
        {"a full screen of 1920x1080", 1920, 1080, true, {false, 2, 320, 140}},
    };
    for (const Row& row : rows) {
        const PaintLayout got = paint_layout(row.width, row.height, row.picture_format);
        EXPECT_EQ(row.expected.direct, got.direct) << row.what;
        EXPECT_EQ(row.expected.scale, got.scale) << row.what;
        EXPECT_EQ(row.expected.left, got.left) << row.what;
        EXPECT_EQ(row.expected.top, got.top) << row.what;
    }
}

}  // namespace
