// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a Wayland session with no X server to fall back on (a compositor of the
// test's own, weston, shown in the test's X server so that its screen can be captured and keys
// typed into it), beyond what every kind does: a window repainted whole, a high density, a
// German layout, key repeat on the program's side.
#include <gtest/gtest.h>

#include "tests/e2e/weston/weston_run.h"

namespace e2e {
namespace {

using namespace program_texts;

TEST(Wayland, AWindowRepaintedWholeShowsEveryChangeOfTheFramesBefore) {
    // Given the first question, and letters echoed one after another, each frame in one of
    // the buffers the window takes turns with
    WestonRun run;
    ASSERT_EQ("", run.answer({}, 0));
    for (const char* letter : {"J", "o", "h", "n"}) ASSERT_EQ("", run.type_answer(letter));

    // When the compositor repaints the whole window from the buffer it shows now
    run.expose_screen();

    // Then that buffer holds every letter, not only the last frame's
    EXPECT_EQ("", run.await());
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Wayland, AHighDensityOutputShowsEveryPixelDoubled) {
    // Given a compositor whose output is at twice the usual density
    WestonRun run({.factor = 2});

    // When the program shows its first question and takes keys
    // Then every pixel of its picture is a block of 2x2 (the waits find it at the factor 2)
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Jo"));
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
}

TEST(Wayland, AltGrTypesCharactersOfAGermanLayout) {
    // Given a German keyboard, which the compositor takes from the X server
    WestonRun run({.layout = "de"});
    ASSERT_EQ("", run.answer({}, 0));

    // When AltGr+Q, AltGr+E and the key right of L (its "ä") are typed
    run.key("AltGr+q");
    run.key("AltGr+e");
    run.key("adiaeresis");

    // Then the answer holds "@", the euro sign and "ä" as their Windows-1252 bytes
    run.expected().type("@\x80\xE4");
    EXPECT_EQ("", run.await());
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

// The letters typed after the first question, as the window shows them.
std::string answer_shown(WestonRun& run) {
    const Image picture = run.shown();
    if (!picture.width) return "?";
    const std::string row = read_row(picture, 1);
    const std::size_t start = question_prompt(0).size();
    const std::size_t end = row.find_last_not_of(' ');
    return end == std::string::npos || end < start ? "" : row.substr(start, end - start + 1);
}

TEST(Wayland, AHeldLetterRepeatsAndAReleasedOneStops) {
    // Given the first question, and an X server that repeats no key itself: every repeat is
    // the program's own
    WestonRun run;
    XKeyboardControl no_repeat{};
    no_repeat.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(run.x().display(), KBAutoRepeatMode, &no_repeat);
    XSync(run.x().display(), False);
    ASSERT_EQ("", run.answer({}, 0));

    // When "k" is held down until it shows three times, then released, and "x" typed
    run.x().hold("k", true);
    std::string shown;
    const bool repeated = run.x().await([&] {
        shown = answer_shown(run);
        return shown.size() >= 3;
    });
    run.x().hold("k", false);
    ASSERT_TRUE(repeated) << "shown: \"" << shown << "\"";
    run.type("x");
    ASSERT_TRUE(run.x().await([&] {
        shown = answer_shown(run);
        return !shown.empty() && shown.back() == 'x';
    })) << "shown: \""
        << shown << "\"";

    // Then it repeated with nothing but k, and stopped at the release: "x" came after the
    // repeats, and "y" follows "x" with no k between
    EXPECT_EQ(std::string(shown.size() - 1, 'k') + "x", shown);
    run.expected().type(shown);
    EXPECT_EQ("", run.type_answer("y"));
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
