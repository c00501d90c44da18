// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a high-density X11 desktop, which tells its density through Xft.dpi.
#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

TEST(Density, At192DpiEveryPixelIsDoubledAlsoAfterAResize) {
    // Given a desktop at 192 dpi
    X11Run run({.resources = "Xft.dpi:\t192\n"});

    // When the program reaches its first question
    // Then its window is 1280x800 with every pixel doubled
    ASSERT_EQ(2, run.factor());
    ASSERT_EQ("", run.answer({}, 0));

    // and so again after a resize from outside
    EXPECT_TRUE(run.x().resize(run.window(), 700, 500));
    EXPECT_EQ("", run.await());
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Density, At192DpiFullScreenGoesBackToTheDoubledSize) {
    // Given a desktop at 192 dpi with a window manager, and the window at its doubled size (its
    // frame a little wider than the screen, so that only its size can be looked at)
    X11Run run({.window_manager = true, .resources = "Xft.dpi:\t192\n"});
    ASSERT_TRUE(run.x().await([&] { return run.x().has_size(run.window(), 1280, 800); }));

    // When Alt+Enter goes to full screen (where the first question shows: the title's second
    // may be over before the window manager has made the view full screen) and back
    run.key("Alt_L+Return");
    run.expected().question(0);
    ASSERT_EQ("", run.await_full_screen());
    run.key("Alt_L+Return");

    // Then the window has its doubled size again
    EXPECT_TRUE(run.x().await([&] { return run.x().has_size(run.window(), 1280, 800); }));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Density, At144DpiThePictureStaysAtItsSize) {
    // Given a desktop at 1.5 times the usual density
    X11Run run({.resources = "Xft.dpi:\t144\n"});

    // When the program reaches its first question, then its window shows it at 640x400
    ASSERT_EQ(1, run.factor());
    ASSERT_EQ("", run.answer({}, 0));
    EXPECT_TRUE(run.x().has_size(run.window(), 640, 400));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
