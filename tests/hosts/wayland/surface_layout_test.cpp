// SPDX-License-Identifier: GPL-2.0-or-later
// The surface's size, its buffer and the picture's place in it, at every density.
#include "console/hosts/wayland/surface_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/model/geometry.h"

namespace {

using console::cell_at;
using console::CellPoint;
using console::wayland::bar_point;
using console::wayland::buffer_pixel;
using console::wayland::filled_layout;
using console::wayland::fitted_layout;
using console::wayland::picture_factor;
using console::wayland::PicturePoint;
using console::wayland::placement;
using console::wayland::Scale;
using console::wayland::SurfaceLayout;

std::string describe(const SurfaceLayout& l) {
    std::ostringstream out;
    out << "surface " << l.surface_width << "x" << l.surface_height << ", buffer " << l.buffer_width
        << "x" << l.buffer_height << (l.viewport ? " through a viewport" : "") << " at scale "
        << l.buffer_scale << ", factor " << l.factor << " at " << l.left << "," << l.top;
    if (l.bar) out << " below a bar " << l.bar << " high";
    return out.str();
}

SurfaceLayout layout(int surface_w, int surface_h, int buffer_w, int buffer_h, int buffer_scale,
                     bool viewport, int factor, int left, int top, int bar = 0) {
    return {surface_w, surface_h, buffer_w, buffer_h, buffer_scale,
            viewport,  factor,    left,     top,      bar};
}

TEST(PictureFactor, IsTheLargestWholeNumberNotAboveTheScale) {
    struct Row {
        const char* what;
        Scale scale;
        int expected;
    };
    const Row rows[] = {
        {"100 %", {1, 0}, 1},
        {"200 %", {2, 0}, 2},
        {"300 %", {3, 0}, 3},
        {"no scale told", {0, 0}, 1},
        {"125 %", {1, 150}, 1},
        {"150 %", {1, 180}, 1},
        {"175 %", {2, 210}, 1},
        {"200 % fractional", {2, 240}, 2},
        {"250 %", {3, 300}, 2},
        {"below 100 %", {1, 100}, 1},
        {"300 % fractional", {3, 360}, 3},
    };
    for (const Row& row : rows) EXPECT_EQ(row.expected, picture_factor(row.scale)) << row.what;
}

TEST(FittedLayout, ShowsThePictureInWholePhysicalPixelsAtEveryScale) {
    struct Row {
        const char* what;
        Scale scale;
        int factor;
        SurfaceLayout expected;
    };
    const Row rows[] = {
        {"100 %", {1, 0}, 1, layout(640, 400, 640, 400, 1, false, 1, 0, 0)},
        {"200 %", {2, 0}, 2, layout(640, 400, 1280, 800, 2, false, 2, 0, 0)},
        {"300 %", {3, 0}, 3, layout(640, 400, 1920, 1200, 3, false, 3, 0, 0)},
        {"factor 1 on a 200 % output", {2, 0}, 1, layout(320, 200, 640, 400, 2, false, 1, 0, 0)},
        {"factor 2 on a 100 % output", {1, 0}, 2, layout(1280, 800, 1280, 800, 1, false, 2, 0, 0)},
        {"125 %", {1, 150}, 1, layout(512, 320, 640, 400, 1, true, 1, 0, 0)},
        {"150 %, a pixel over", {1, 180}, 1, layout(427, 267, 641, 401, 1, true, 1, 0, 0)},
        {"175 %", {2, 210}, 1, layout(366, 229, 641, 401, 1, true, 1, 0, 0)},
        {"200 % fractional", {2, 240}, 2, layout(640, 400, 1280, 800, 1, true, 2, 0, 0)},
        {"250 %", {3, 300}, 2, layout(512, 320, 1280, 800, 1, true, 2, 0, 0)},
        {"below 100 %", {1, 100}, 1, layout(768, 480, 640, 400, 1, true, 1, 0, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describe(row.expected), describe(fitted_layout(row.scale, 640, 400, row.factor)))
            << row.what;
}

TEST(FittedLayout, AFractionalBufferHoldsThePictureWithLessThanOneUnitToSpare) {
    for (int scale = 100; scale <= 400; ++scale) {
        const SurfaceLayout l = fitted_layout({1, scale}, 640, 400, picture_factor({1, scale}));
        // A unit of the surface is scale / 120 pixels; the rounding adds half a pixel.
        const int spare_w = l.buffer_width - 640 * l.factor;
        const int spare_h = l.buffer_height - 400 * l.factor;
        EXPECT_GE(spare_w, 0) << scale;
        EXPECT_LE(spare_w * 120, scale + 60) << scale;
        EXPECT_GE(spare_h, 0) << scale;
        EXPECT_LE(spare_h * 120, scale + 60) << scale;
        // The buffer has the physical size the compositor gives the surface.
        EXPECT_EQ((l.surface_width * scale + 60) / 120, l.buffer_width) << scale;
    }
}

TEST(FittedLayout, PutsTheTitleBarAboveThePictureInWholeGlyphRowsOfPhysicalPixels) {
    // The window's geometry is the whole surface: the bar and the picture, and below and right
    // of the picture the fraction of a unit that a fractional scale cannot give exactly.
    struct Row {
        const char* what;
        Scale scale;
        int factor;
        SurfaceLayout expected;
    };
    const Row rows[] = {
        {"100 %", {1, 0}, 1, layout(640, 416, 640, 416, 1, false, 1, 0, 16, 16)},
        {"200 %", {2, 0}, 2, layout(640, 416, 1280, 832, 2, false, 2, 0, 32, 32)},
        {"factor 1 on a 200 % output",
         {2, 0},
         1,
         layout(320, 208, 640, 416, 2, false, 1, 0, 16, 16)},
        {"125 %: 416 pixels are 332.8 units, rounded up",
         {1, 150},
         1,
         layout(512, 333, 640, 416, 1, true, 1, 0, 16, 16)},
        {"150 %: a pixel over each way, below and right of the picture",
         {1, 180},
         1,
         layout(427, 278, 641, 417, 1, true, 1, 0, 16, 16)},
        {"175 %", {2, 210}, 1, layout(366, 238, 641, 417, 1, true, 1, 0, 16, 16)},
        {"200 % fractional", {2, 240}, 2, layout(640, 416, 1280, 832, 1, true, 2, 0, 32, 32)},
        {"250 %: the bar at the picture's factor 2",
         {3, 300},
         2,
         layout(512, 333, 1280, 833, 1, true, 2, 0, 32, 32)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describe(row.expected),
                  describe(fitted_layout(row.scale, 640, 400, row.factor, 16)))
            << row.what;
}

TEST(FittedLayout, WithABarAFractionalBufferStillHasLessThanOneUnitToSpare) {
    for (int scale = 100; scale <= 400; ++scale) {
        const int factor = picture_factor({1, scale});
        const SurfaceLayout l = fitted_layout({1, scale}, 640, 400, factor, 16);
        EXPECT_EQ(16 * factor, l.bar) << scale;
        EXPECT_EQ(l.bar, l.top) << scale;
        const int spare_h = l.buffer_height - 416 * factor;
        EXPECT_GE(spare_h, 0) << scale;
        EXPECT_LE(spare_h * 120, scale + 60) << scale;
        EXPECT_EQ((l.surface_height * scale + 60) / 120, l.buffer_height) << scale;
    }
}

TEST(FilledLayout, CentresThePictureAtTheLargestWholeFactorThatFits) {
    struct Row {
        const char* what;
        Scale scale;
        int width, height;
        SurfaceLayout expected;
    };
    const Row rows[] = {
        {"1024x768", {1, 0}, 1024, 768, layout(1024, 768, 1024, 768, 1, false, 1, 192, 184)},
        {"1400x900", {1, 0}, 1400, 900, layout(1400, 900, 1400, 900, 1, false, 2, 60, 50)},
        {"1280x800 exactly", {1, 0}, 1280, 800, layout(1280, 800, 1280, 800, 1, false, 2, 0, 0)},
        {"1024x768 at 200 %",
         {2, 0},
         1024,
         768,
         layout(1024, 768, 2048, 1536, 2, false, 3, 64, 168)},
        {"2560x1440 at 150 %",
         {1, 180},
         1707,
         960,
         layout(1707, 960, 2561, 1440, 1, true, 3, 320, 120)},
        {"smaller than the picture",
         {1, 0},
         600,
         300,
         layout(600, 300, 600, 300, 1, false, 1, 0, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(describe(row.expected),
                  describe(filled_layout(row.scale, 640, 400, row.width, row.height)))
            << row.what;
}

TEST(BufferPixel, PutsAPointOfTheSurfaceOnTheCellUnderIt) {
    // The window core finds the cell under a pointer from the buffer's pixel and where the
    // picture stands in the buffer.
    struct Row {
        const char* what;
        SurfaceLayout layout;
        double x, y;
        std::optional<CellPoint> expected;
    };
    const SurfaceLayout plain = fitted_layout({1, 0}, 640, 400, 1);
    const SurfaceLayout dense = fitted_layout({2, 0}, 640, 400, 2);
    const SurfaceLayout dense_at_1 = fitted_layout({2, 0}, 640, 400, 1);
    const SurfaceLayout fractional = fitted_layout({1, 180}, 640, 400, 1);
    const SurfaceLayout full = filled_layout({1, 0}, 640, 400, 1024, 768);
    const SurfaceLayout barred = fitted_layout({1, 0}, 640, 400, 1, 16);
    const SurfaceLayout barred_fractional = fitted_layout({1, 180}, 640, 400, 1, 16);
    const Row rows[] = {
        {"the first pixel", plain, 0.5, 0.5, CellPoint{1, 1}},
        {"the last pixel", plain, 639.9, 399.9, CellPoint{25, 80}},
        {"right of the picture", plain, 640, 0, std::nullopt},
        {"below the picture", plain, 0, 400, std::nullopt},
        {"200 %: a unit is a pixel of the picture", dense, 7.99, 15.99, CellPoint{1, 1}},
        {"200 %: the next cell", dense, 8, 16, CellPoint{2, 2}},
        {"factor 1 on 200 %: a unit is two pixels", dense_at_1, 3.99, 0, CellPoint{1, 1}},
        {"factor 1 on 200 %: the next cell", dense_at_1, 4, 8, CellPoint{2, 2}},
        {"150 %: 5.3 units are 7.96 pixels", fractional, 5.3, 0, CellPoint{1, 1}},
        {"150 %: 5.34 units are 8.01 pixels", fractional, 5.34, 0, CellPoint{1, 2}},
        {"full screen: the picture's corner", full, 192, 184, CellPoint{1, 1}},
        {"full screen: the black around it", full, 191, 184, std::nullopt},
        {"below a bar: the first pixel", barred, 0.5, 16.5, CellPoint{1, 1}},
        {"below a bar: the bar is not the picture", barred, 0.5, 15.5, std::nullopt},
        {"below a bar at 150 %: 11 units are 16.5 pixels", barred_fractional, 0, 11,
         CellPoint{1, 1}},
        {"below a bar at 150 %: 10.6 units are the bar's", barred_fractional, 0, 10.6,
         std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<PicturePoint> at = buffer_pixel(row.layout, row.x, row.y);
        ASSERT_TRUE(at.has_value()) << row.what;
        const std::optional<CellPoint> got = cell_at(placement(row.layout), at->x, at->y);
        ASSERT_EQ(row.expected.has_value(), got.has_value()) << row.what;
        if (got) {
            EXPECT_EQ(*row.expected, *got) << row.what << ": " << got->row << "," << got->column;
        }
    }
}

TEST(BarPoint, FindsTheBarsPixelUnderAPointOfTheSurface) {
    struct Row {
        const char* what;
        SurfaceLayout layout;
        double x, y;
        std::optional<PicturePoint> expected;
    };
    const SurfaceLayout plain = fitted_layout({1, 0}, 640, 400, 1, 16);
    const SurfaceLayout dense = fitted_layout({2, 0}, 640, 400, 2, 16);
    const SurfaceLayout fractional = fitted_layout({1, 180}, 640, 400, 1, 16);
    const Row rows[] = {
        {"the first pixel", plain, 0.5, 0.5, PicturePoint{0, 0}},
        {"the last pixel", plain, 639.9, 15.9, PicturePoint{639, 15}},
        {"the picture's first row", plain, 0, 16, std::nullopt},
        {"200 %: the bar is 32 pixels high", dense, 100.5, 15.5, PicturePoint{201, 31}},
        {"200 %: below it", dense, 100.5, 16, std::nullopt},
        {"150 %: a unit is a pixel and a half", fractional, 100, 10, PicturePoint{150, 15}},
        {"150 %: 10.7 units are past the bar's 16 pixels", fractional, 0, 10.7, std::nullopt},
        {"150 %: the margin right of the picture", fractional, 426.9, 0, PicturePoint{640, 0}},
        {"no bar", fitted_layout({1, 0}, 640, 400, 1), 0, 0, std::nullopt},
        {"full screen", filled_layout({1, 0}, 640, 400, 1024, 768), 0, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<PicturePoint> got = bar_point(row.layout, row.x, row.y);
        ASSERT_EQ(row.expected.has_value(), got.has_value()) << row.what;
        if (got) {
            EXPECT_EQ(*row.expected, *got) << row.what << ": " << got->x << "," << got->y;
        }
    }
}

}  // namespace
