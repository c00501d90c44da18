// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a Wayland session with no X server to fall back on: a compositor of the
// test's own (weston, shown in the test's X server so that its screen can be captured and keys
// typed into it), the program started without DISPLAY.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "console/model/picture.h"
#include "tests/e2e/program_run.h"
#include "tests/e2e/screen_match.h"
#include "tests/e2e/wayland_run.h"

namespace e2e {
namespace {

const std::array<std::string, 6> typical = {
    "Ann O'Lee", "navy", "ivory", "Courier", "ann@example.org", "42",
};

const std::string typical_page =
    "<HTML><HEAD><TITLE>Ann O&#39;Lee's Page</TITLE></HEAD>\r\n"
    "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>Ann O&#39;Lee</H1>\r\n"
    "<br>\r\n"
    "Age:42<br>\r\n"
    "Fav. Food:Fish &amp; chips<br>\r\n"
    "<a href='mailto:ann@example.org'>My Email</a>\r\n"
    "</BODY></HTML>\r\n";

// Answers the first `count` questions with one letter each and waits for the next.
void answer_first(WaylandRun& run, int count) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < count; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(std::string(1, static_cast<char>('a' + index))));
        run.enter();
    }
    if (count < 7) {
        ASSERT_EQ("", run.await_question(count));
    }
}

TEST(Wayland, TypicalAnswersGiveTheirPageTheClosingLinesAndExitZero) {
    // Given the program on its black start screen under the compositor
    WaylandRun run;

    // When the title shows, the seven questions are answered (the food typed as
    // "Fish, & chips"), and the closing lines pass
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < 6; ++index) {
        ASSERT_EQ("", run.await_question(index)) << "question " << index + 1;
        ASSERT_EQ("", run.type_answer(typical[static_cast<std::size_t>(index)]));
        run.enter();
    }
    // The comma typed into the food never shows and never reaches the answer.
    ASSERT_EQ("", run.await_question(6));
    ASSERT_EQ("", run.type_answer("Fish"));
    run.x().type(",");
    ASSERT_EQ("", run.type_answer(" & chips"));
    run.enter();
    const std::filesystem::path page = run.drive_c() / "Ann O'Lee.html";
    ASSERT_EQ("", run.await_closing(1, "", false));
    ASSERT_EQ("", run.await_closing(2, location_message(page, true), false));
    ASSERT_EQ("", run.await_closing(2, location_message(page, true), true));
    EXPECT_TRUE(run.process().running()) << "the end prompt must wait for its key";
    run.x().type("x");

    // Then the page holds the seven records, and the process ended with 0, nothing on stderr
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(typical_page, read_file(page));
    EXPECT_EQ(std::vector<std::string>{"Ann O'Lee.html"}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

struct StopCase {
    const char* name;
    const char* chord;  // Empty: the close button of the window's frame.
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class WaylandStopDuringAQuestion : public testing::TestWithParam<StopCase> {};

TEST_P(WaylandStopDuringAQuestion, EndsWithZeroAndNoPageFile) {
    // Given the third question half answered
    WaylandRun run;
    ASSERT_NO_FATAL_FAILURE(answer_first(run, 2));
    ASSERT_EQ("", run.type_answer("pa"));

    // When the program is told to stop
    if (*GetParam().chord)
        run.x().key(GetParam().chord);
    else
        run.click_close_button();

    // Then it ends with 0 and creates no page file
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Stops, WaylandStopDuringAQuestion,
                         testing::Values(StopCase{"CloseButton", ""},
                                         StopCase{"CtrlBreak", "Control_L+Pause"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Wayland, PauseHoldsTheTitleUntilTheNextKeyWhichIsDiscarded) {
    // Given the title paused by Pause
    WaylandRun run;
    ASSERT_EQ("", run.await_title());
    run.x().key("Pause");

    // When its second has long passed, and a key is pressed
    std::this_thread::sleep_for(2s);
    const std::string still_title = run.await();
    run.x().type("q");

    // Then the title stood past its second, and the key only resumed: the first question
    // waits with an empty answer
    EXPECT_EQ("", still_title);
    EXPECT_EQ("", run.await_question(0));
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Wayland, PauseDuringAQuestionDiscardsTheNextKeyOnly) {
    // Given the first question with "Al" typed
    WaylandRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Al"));

    // When Pause, "x" and "i" follow
    run.x().key("Pause");
    run.x().type("x");
    run.x().type("i");

    // Then only "i" reaches the answer, and the question still waits
    run.expected().print("i", false);
    EXPECT_EQ("", run.await());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Wayland, AltEnterShowsThePictureCentredAtTheLargestFactorInFullScreenAndBack) {
    // Given the first question on an output of 1400x900, where the picture fits twice
    WaylandOptions options;
    options.compositor.width = 1400;
    options.compositor.height = 900;
    WaylandRun run(options);
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When Alt+Enter is pressed
    run.x().key("Alt_L+Return");

    // Then the whole output shows the picture doubled at its centre, black around it, the
    // Enter not having reached the answer
    std::string differences;
    const auto full_screen_shows = [&] {
        return wait_until([&] {
            const Image part = picture_inside(run.capture_without_pointer(), 60, 50, 2);
            differences = part.width ? screen_differences(part, run.expected())
                                     : "not the picture doubled at 60,50, black around it";
            return differences.empty();
        });
    };
    EXPECT_TRUE(full_screen_shows()) << differences;
    // and typing goes on there
    run.x().type("e");
    run.expected().print("e", false);
    EXPECT_TRUE(full_screen_shows()) << differences;

    // and Alt+Enter again gives the window back at its own size
    run.x().key("Alt_L+Return");
    EXPECT_TRUE(wait_until(
        [&] { return picture_inside(run.capture_without_pointer(), 60, 50, 2).width == 0; }));
    EXPECT_EQ("", run.await());
    EXPECT_EQ(1, run.factor());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
}

TEST(Wayland, AWindowRepaintedWholeShowsEveryChangeOfTheFramesBefore) {
    // Given the first question, and letters echoed one after another, each frame in one of
    // the buffers the window takes turns with
    WaylandRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    for (const char* letter : {"J", "o", "h", "n"}) ASSERT_EQ("", run.type_answer(letter));

    // When the compositor repaints the whole window from the buffer it shows now
    run.expose_screen();

    // Then that buffer holds every letter, not only the last frame's
    EXPECT_EQ("", run.await());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Wayland, AHighDensityOutputShowsEveryPixelDoubled) {
    // Given a compositor whose output is at twice the usual density
    WaylandOptions options;
    options.compositor.scale = 2;
    WaylandRun run(options);

    // When the program shows its first question and takes keys
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // Then every pixel of its picture is a block of 2x2 (await finds it at the factor 2)
    EXPECT_EQ(2, run.factor());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
}

TEST(Wayland, AltGrTypesCharactersOfAGermanLayout) {
    // Given a German keyboard, which the compositor takes from the X server
    WaylandOptions options;
    options.layout = "de";
    WaylandRun run(options);
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When AltGr+Q, AltGr+E and the key right of L (its "ä") are typed
    run.x().key("AltGr+q");
    run.x().key("AltGr+e");
    run.x().key("adiaeresis");

    // Then the answer holds "@", the euro sign and "ä" as their Windows-1252 bytes
    run.expected().print("@\x80\xE4", false);
    EXPECT_EQ("", run.await());
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

// The letters typed after the first question, as the window shows them.
std::string answer_shown(WaylandRun& run) {
    const Image picture = run.shown();
    if (!picture.width) return "?";
    const std::string row = read_row(picture, 1);
    const std::size_t start = questions[0].size() + 2;
    const std::size_t end = row.find_last_not_of(' ');
    return end == std::string::npos || end < start ? "" : row.substr(start, end - start + 1);
}

TEST(Wayland, AHeldLetterRepeatsAndAReleasedOneStops) {
    // Given the first question, and an X server that repeats no key itself: every repeat is
    // the program's own
    WaylandRun run;
    XKeyboardControl no_repeat{};
    no_repeat.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(run.x().display(), KBAutoRepeatMode, &no_repeat);
    XSync(run.x().display(), False);
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));

    // When "k" is held down until it shows three times, then released
    run.x().hold("k", true);
    std::string shown;
    const bool repeated = wait_until([&] {
        shown = answer_shown(run);
        return shown.size() >= 3;
    });
    run.x().hold("k", false);

    // Then it repeated, with nothing but k
    ASSERT_TRUE(repeated) << "shown: \"" << shown << "\"";
    EXPECT_EQ(std::string(shown.size(), 'k'), shown);
    // and once the release has been seen (the answer unchanged for a few repeat intervals) it
    // adds no more for ten times the compositor's repeat delay
    std::string after_release = answer_shown(run);
    auto unchanged_since = Clock::now();
    wait_until([&] {
        const std::string now = answer_shown(run);
        if (now != after_release) {
            after_release = now;
            unchanged_since = Clock::now();
        }
        return Clock::now() - unchanged_since > 300ms;
    });
    EXPECT_FALSE(wait_until([&] { return answer_shown(run) != after_release; }, 4s))
        << "went on to \"" << answer_shown(run) << "\" after \"" << after_release << "\"";
    run.x().key("Control_L+Pause");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
