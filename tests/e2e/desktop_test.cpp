// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a real desktop: chords sent in a burst, Right Alt, the focus coming back,
// keys held down.
#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Keys that reach the program while it cannot read them, so that it reads them as one batch,
// as from a remote desktop, an automation tool or a busy main thread.
class Burst {
public:
    explicit Burst(ProgramRun& run) : run_(run) { ::kill(run_.process().pid(), SIGSTOP); }
    ~Burst() { ::kill(run_.process().pid(), SIGCONT); }
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;
    void chord(const std::string& modifier, const std::string& key) {
        run_.x().hold(modifier, true);
        run_.x().hold(key, true);
        run_.x().hold(key, false);
        run_.x().hold(modifier, false);
    }

private:
    ProgramRun& run_;
};

void reach_first_question(ProgramRun& run) {
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
}

TEST(Desktop, ChordsReadInOneBatchLeaveNoCharacters) {
    // Given the first question with "Jo" typed
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(reach_first_question(run));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When Alt+a, Alt+b and Ctrl+minus arrive in one burst, each chord's release behind it
    {
        Burst burst(run);
        burst.chord("Alt_L", "a");
        burst.chord("Alt_L", "b");
        burst.chord("Control_L", "minus");
    }

    // Then none of them reached the answer: the next letter follows "Jo"
    EXPECT_EQ("", run.type_answer("x"));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, RightAltOnAUsLayoutIsAltNotAltGr) {
    // Given the US layout, where the key right of the space bar is a second Alt
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(reach_first_question(run));
    ASSERT_EQ("", run.type_answer("Ann"));

    // When Right Alt+f, which is Alt+F there, and "x" are typed
    run.x().key("Alt_R+f");

    // Then the answer reads "Annx"
    EXPECT_EQ("", run.type_answer("x"));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, ComingBackToTheWindowWithAltHeldDoesNotResumeAPause) {
    // Given the title paused by Pause
    ProgramRun run;
    ASSERT_EQ("", run.await_title());
    run.x().key("Pause");

    // When the focus leaves the window, Alt goes down elsewhere, and the focus comes back
    // while Alt is still held (as after Alt+Tab), then Alt is released
    run.x().focus_nowhere();
    std::this_thread::sleep_for(300ms);
    run.x().hold("Alt_L", true);
    std::this_thread::sleep_for(300ms);
    run.x().focus(run.window());
    std::this_thread::sleep_for(500ms);
    run.x().hold("Alt_L", false);

    // Then the title still stands long after its second
    std::this_thread::sleep_for(2s);
    EXPECT_EQ("", run.await());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, AHeldLetterRepeatsUntilItIsReleased) {
    // Given the first question with "Jo" typed
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(reach_first_question(run));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When "a" is held down past the keyboard's repeat delay, then released, and "x" typed
    run.x().hold("a", true);
    std::this_thread::sleep_for(1500ms);  // The hand on the key, not a wait for the program.
    run.x().hold("a", false);
    run.x().type("x");
    std::size_t held = 0;
    ASSERT_TRUE(wait_until([&] {
        const std::string row = read_row(run.x().capture(run.window()), 1);
        const std::size_t from = questions[0].size() + 4;
        const std::size_t after = row.find_first_not_of('a', from);
        held = after - from;
        return held > 1 && row[after] == 'x';
    })) << "the letter did not repeat: " << read_row(run.x().capture(run.window()), 1);

    // Then the letter repeated while held, and no more after its release: "x" follows the
    // repeats seen
    run.expected().print(std::string(held, 'a') + "x", false);
    EXPECT_EQ("", run.await());
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, CapsLockSwitchingOnIsAKeyPressAndSwitchingOffIsNone) {
    // Given the title paused by Pause
    ProgramRun run;
    ASSERT_EQ("", run.await_title());
    run.x().key("Pause");

    // When Caps Lock switches on
    run.x().key("Caps_Lock");

    // Then that was a key press: the program goes on to the first question
    ASSERT_EQ("", run.await_question(0));
    for (int index = 0; index < 7; ++index) {
        if (index > 0) {
            ASSERT_EQ("", run.await_question(index));
        }
        ASSERT_EQ("", run.type_answer(std::to_string(index + 1)));
        run.enter();
    }

    // When the first closing line is paused, and Caps Lock switches off
    ASSERT_EQ("", run.await_closing(1, "", false));
    run.x().key("Pause");
    run.x().key("Caps_Lock");

    // Then that was no key press: the closing line stays past its two seconds, until Shift
    std::this_thread::sleep_for(3s);
    EXPECT_EQ("", run.await_closing(1, "", false));
    run.x().key("Shift_L");
    EXPECT_EQ("", run.await_closing(2, location_message(run.drive_c() / "1.html", true), false));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

bool has_size(ProgramRun& run, int width, int height) {
    const XWindowAttributes a = run.x().attributes(run.window());
    return a.width == width && a.height == height;
}

TEST(Desktop, AltEnterHeldDownSwitchesToFullScreenOnce) {
    // Given a window manager and the first question
    ProgramRun run({.window_manager = true, .layout = "", .resources = ""});
    ASSERT_NO_FATAL_FAILURE(reach_first_question(run));

    // When Alt+Enter is held down well past the keyboard's repeat delay
    run.x().hold("Alt_L", true);
    run.x().hold("Return", true);
    const bool full = wait_until([&] { return has_size(run, 1280, 1024); }, 5s);
    bool left = false;
    wait_until(
        [&] {
            left = left || !has_size(run, 1280, 1024);
            return false;
        },
        1500ms);
    run.x().hold("Return", false);
    run.x().hold("Alt_L", false);

    // Then the window went to full screen and stayed there
    EXPECT_TRUE(full);
    EXPECT_FALSE(left);
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, AltEnterAfterTheWindowManagerLeftFullScreenGoesBackToIt) {
    // Given the full-screen view, which the window manager then left by itself
    ProgramRun run({.window_manager = true, .layout = "", .resources = ""});
    ASSERT_NO_FATAL_FAILURE(reach_first_question(run));
    run.x().key("Alt_L+Return");
    ASSERT_TRUE(wait_until([&] { return has_size(run, 1280, 1024); }));
    run.x().leave_full_screen(run.window());
    ASSERT_TRUE(wait_until([&] { return has_size(run, 640, 400); }));

    // When Alt+Enter is pressed
    run.x().key("Alt_L+Return");

    // Then the window is full screen again
    EXPECT_TRUE(wait_until([&] { return has_size(run, 1280, 1024); }));
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
