// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a real desktop: chords sent in a burst, Right Alt, the focus coming back,
// keys held down, Caps Lock, Alt+Enter held and after the window manager's own change.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

using namespace program_texts;

// Keys that reach the program while it cannot read them, so that it reads them as one batch,
// as from a remote desktop, an automation tool or a busy main thread.
class Burst {
public:
    explicit Burst(X11Run& run) : run_(run) { ::kill(run_.process().pid(), SIGSTOP); }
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
    X11Run& run_;
};

TEST(Desktop, ChordsReadInOneBatchLeaveNoCharacters) {
    // Given the first question with "Jo" typed
    X11Run run;
    ASSERT_EQ("", run.answer({}, 0));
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
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, RightAltOnAUsLayoutIsAltNotAltGr) {
    // Given the US layout, where the key right of the space bar is a second Alt
    X11Run run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Ann"));

    // When Right Alt+f, which is Alt+F there, and "x" are typed
    run.key("Alt_R+f");

    // Then the answer reads "Annx"
    EXPECT_EQ("", run.type_answer("x"));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, ComingBackToTheWindowWithAltHeldDoesNotResumeAPause) {
    // Given the title paused by Pause
    X11Run run;
    ASSERT_EQ("", run.await_title());
    run.key("Pause");

    // When the focus leaves the window, Alt goes down elsewhere, and the focus comes back
    // while Alt is still held (as after Alt+Tab), then Alt is released; each change reported
    // before the next is made
    ASSERT_TRUE(run.x().focus_nowhere());
    run.x().hold("Alt_L", true);
    ASSERT_TRUE(run.x().focus(run.window()));
    run.x().hold("Alt_L", false);

    // Then the title still stands once the window has handled all that and drawn itself again
    EXPECT_EQ("", run.await_next_frame());
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, AHeldLetterRepeatsUntilItIsReleased) {
    // Given the first question with "Jo" typed
    X11Run run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When "a" is held down until the answer shows it repeated, then released, and "x" typed
    const std::size_t from = question_prompt(0).size() + 2;
    const auto repeats = [&] {
        const std::string row = read_row(run.x().capture(run.window()), 1);
        const std::size_t after = row.find_first_not_of('a', from);
        return after == std::string::npos ? row.size() - from : after - from;
    };
    run.x().hold("a", true);
    const bool repeated = run.x().await([&] { return repeats() > 2; });
    run.x().hold("a", false);
    ASSERT_TRUE(repeated) << "the letter did not repeat: "
                          << read_row(run.x().capture(run.window()), 1);
    run.type("x");
    std::size_t held = 0;
    ASSERT_TRUE(run.x().await([&] {
        const std::string row = read_row(run.x().capture(run.window()), 1);
        held = repeats();
        return from + held < row.size() && row[from + held] == 'x';
    })) << read_row(run.x().capture(run.window()), 1);

    // Then the letter repeated while held, and no more after its release: "x" follows the
    // repeats seen, and "y" follows "x"
    run.expected().type(std::string(held, 'a') + "x");
    EXPECT_EQ("", run.type_answer("y"));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, CapsLockSwitchingOnIsAKeyPressAndSwitchingOffIsNone) {
    // Given the title paused by Pause
    X11Run run;
    ASSERT_EQ("", run.await_title());
    run.key("Pause");

    // When Caps Lock switches on
    run.key("Caps_Lock");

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
    run.key("Pause");
    run.key("Caps_Lock");

    // Then that was no key press: the closing line still stands once the window has drawn
    // itself again, until Shift resumes, which is discarded: the location line's three
    // seconds then pass in full
    EXPECT_EQ("", run.await_next_frame());
    const auto resumed = Clock::now();
    run.key("Shift_L");
    const std::string location = run.location_line("1", true);
    EXPECT_EQ("", run.await_closing(2, location, false));
    EXPECT_EQ("", run.await_closing(2, location, true));
    EXPECT_GE(Clock::now() - resumed, 2900ms);
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, AltEnterHeldDownSwitchesToFullScreenOnce) {
    // Given a window manager and the first question
    X11Run run({.window_manager = true});
    ASSERT_EQ("", run.answer({}, 0));

    // When Alt+Enter is held down until the window is in full screen and has had five more of
    // Enter's repeats
    run.x().hold("Alt_L", true);
    run.x().hold("Return", true);
    const std::string full = run.await_full_screen();
    run.x().forget_sizes(run.window());
    const int presses = run.x().key_presses(run.window());
    const bool repeated =
        run.x().await([&] { return run.x().key_presses(run.window()) >= presses + 5; });
    run.x().hold("Return", false);
    run.x().hold("Alt_L", false);

    // Then the window went to full screen and stayed there: never back at its own size, and
    // still full once it has drawn itself again after the repeats
    ASSERT_EQ("", full);
    ASSERT_TRUE(repeated) << "Enter did not repeat";
    run.x().expose(0, 0, 1280, 1024);
    EXPECT_EQ("", run.await_full_screen());
    EXPECT_FALSE(run.x().was_sized(run.window(), 640, 400));
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Desktop, AltEnterAfterTheWindowManagerLeftFullScreenGoesBackToIt) {
    // Given the full-screen view, which the window manager then left by itself
    X11Run run({.window_manager = true});
    ASSERT_EQ("", run.answer({}, 0));
    run.key("Alt_L+Return");
    ASSERT_EQ("", run.await_full_screen());
    run.x().leave_full_screen(run.window());
    ASSERT_EQ("", run.await());

    // When Alt+Enter is pressed
    run.key("Alt_L+Return");

    // Then the window is full screen again
    EXPECT_EQ("", run.await_full_screen());
    run.close();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
