// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a high-density X11 desktop, which tells its density through Xft.dpi.
#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Waits until the window is `scale` times the picture and shows the expected screen with
// every pixel enlarged; empty, or what differed last.
std::string await_enlarged(ProgramRun& run, int scale) {
    std::string differences = "the window never had the enlarged size";
    wait_until([&] {
        const Image image = run.x().capture(run.window());
        if (image.width != 640 * scale || image.height != 400 * scale) return false;
        const Image picture = picture_inside(image, 0, 0, scale);
        differences = picture.width ? screen_differences(picture, run.expected())
                                    : "not every pixel enlarged alike";
        return differences.empty();
    });
    return differences;
}

bool has_size(ProgramRun& run, int width, int height) {
    const XWindowAttributes a = run.x().attributes(run.window());
    return a.width == width && a.height == height;
}

TEST(Density, At192DpiEveryPixelIsDoubledAlsoAfterAResize) {
    // Given a desktop at 192 dpi
    ProgramRun run({.window_manager = false, .layout = "", .resources = "Xft.dpi:\t192\n"});

    // When the program reaches its first question
    run.expect_question(0);

    // Then its window is 1280x800 with every pixel doubled
    ASSERT_EQ("", await_enlarged(run, 2));

    // and so again after a resize from outside
    EXPECT_TRUE(run.x().resize(run.window(), 700, 500));
    EXPECT_EQ("", await_enlarged(run, 2));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Density, At192DpiFullScreenGoesBackToTheDoubledSize) {
    // Given a desktop at 192 dpi with a window manager, and the first question
    ProgramRun run({.window_manager = true, .layout = "", .resources = "Xft.dpi:\t192\n"});
    ASSERT_TRUE(wait_until([&] { return has_size(run, 1280, 800); }));

    // When Alt+Enter goes to full screen and back
    run.x().key("Alt_L+Return");
    ASSERT_TRUE(wait_until([&] { return has_size(run, 1280, 1024); }));
    run.x().key("Alt_L+Return");

    // Then the window has its doubled size again
    EXPECT_TRUE(wait_until([&] { return has_size(run, 1280, 800); }));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Density, At144DpiThePictureStaysAtItsSize) {
    // Given a desktop at 1.5 times the usual density
    ProgramRun run({.window_manager = false, .layout = "", .resources = "Xft.dpi:\t144\n"});

    // When the program reaches its first question, then its window shows it at 640x400
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    const XWindowAttributes a = run.x().attributes(run.window());
    EXPECT_EQ(640, a.width);
    EXPECT_EQ(400, a.height);
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
