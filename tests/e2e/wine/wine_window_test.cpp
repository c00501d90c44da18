// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program's window under Wine, beyond what every kind does: Alt+F4 as a key, the
// window maximised or resized by another program, no display at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/skip.h"
#include "tests/e2e/wine/wine_run.h"

namespace e2e {
namespace {

class WineWindow : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
    }
};

TEST_F(WineWindow, AltF4IsAKeyAndDoesNotClose) {
    // Given the first question with "Al" typed
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Al"));

    // When Alt+F4 is pressed, and then "i"
    run.key("Alt_L+F4");

    // Then the window is still there and the answer goes on: the two-byte key is ignored
    ASSERT_EQ("", run.type_answer("i"));
    EXPECT_TRUE(run.running());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

class WineResized : public WineWindow, public testing::WithParamInterface<const char*> {};

TEST_P(WineResized, TheWindowComesBackTo640By400) {
    // Given the first question waiting
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));

    // When the window is maximised, or resized, by another program
    ASSERT_EQ(0, run.run_helper("window_command", {GetParam()}));

    // Then its client area is 640x400 again, framed as before, showing the question
    EXPECT_TRUE(run.x().await([&] { return run.x().has_size(run.window(), 646, 425); }))
        << run.x().attributes(run.window()).width << "x" << run.x().attributes(run.window()).height;
    EXPECT_EQ("", run.await());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

INSTANTIATE_TEST_SUITE_P(Windows, WineResized, testing::Values("maximise", "resize"));

TEST_F(WineWindow, WithoutADisplayTheProgramExitsOneWithALine) {
    // Given no X display at all
    TempFolder scratch;
    Child program(
        {"wine", windows_program().string()},
        {"DISPLAY", "WAYLAND_DISPLAY", "WINEDEBUG=-all", "WINEPREFIX=" + wine_prefix().string()},
        scratch.path(), scratch.path() / "stderr");

    // Then it ends with 1 and says why in one line
    EXPECT_EQ(1, program.wait_exit());
    const std::string errors = read_file(scratch.path() / "stderr");
    EXPECT_EQ(0u, errors.find("The window cannot be opened")) << errors;
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    // The prefix's server and desktop, started here without a display, end before the next
    // run, which would otherwise find a desktop that cannot open its window either.
    Child server({"wineserver", "-w"}, {"WINEPREFIX=" + wine_prefix().string()}, "/");
    EXPECT_EQ(0, server.wait_exit());
}

}  // namespace
}  // namespace e2e
