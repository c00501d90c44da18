// SPDX-License-Identifier: GPL-2.0-or-later
// The strips in which a window's pixels travel without shared memory.
#include "console/hosts/x11/image_strips.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using console::Rect;
using console::x11::put_image_strips;

TEST(PutImageStrips, CoverTheRectangleInRequestsTheServerTakes) {
    struct Row {
        const char* what;
        Rect rect;
        std::size_t max_bytes;
        std::vector<Rect> expected;
    };
    const Row rows[] = {
        {"one request for all", {0, 0, 640, 400}, 16u << 20, {{0, 0, 640, 400}}},
        {"bands of rows",
         {0, 0, 640, 400},
         24 + 640 * 4 * 150,
         {{0, 0, 640, 150}, {0, 150, 640, 150}, {0, 300, 640, 100}}},
        {"a band that is a row short of room",
         {8, 16, 16, 5},
         24 + 16 * 4 * 2 + 60,
         {{8, 16, 16, 2}, {8, 18, 16, 2}, {8, 20, 16, 1}}},
        {"a row wider than a request",
         {0, 3, 10, 2},
         24 + 4 * 4,
         {{0, 3, 4, 1}, {4, 3, 4, 1}, {8, 3, 2, 1}, {0, 4, 4, 1}, {4, 4, 4, 1}, {8, 4, 2, 1}}},
        {"an empty rectangle", {0, 0, 0, 16}, 1024, {}},
        {"a request with no room for a pixel", {0, 0, 8, 16}, 24, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, put_image_strips(row.rect, row.max_bytes)) << row.what;
}

}  // namespace
