// SPDX-License-Identifier: GPL-2.0-or-later
// The client's own key repeat at the compositor's rate and delay, on a clock the test turns.
#include "console/hosts/wayland/key_repeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using console::wayland::KeyRepeat;
using TimePoint = KeyRepeat::TimePoint;

constexpr std::uint32_t key_a = 38;  // xkbcommon's keycodes.
constexpr std::uint32_t key_b = 56;

// One step on the test's clock: what happens at `at` after the start.
struct Step {
    enum Kind { rate, press, release, leave, wake } kind;
    std::chrono::milliseconds at;
    std::uint32_t key = 0;        // press, release; wake: the key expected to repeat (0: none)
    std::int32_t per_second = 0;  // rate
    std::int32_t delay_ms = 0;    // rate
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // What deadline() says after the last step, from the start; -1 for none.
    std::chrono::milliseconds expected_deadline;
};

const TimePoint start{std::chrono::seconds(1000)};

TEST(KeyRepeat, RepeatsAtTheCompositorsRateAfterItsDelayUntilReleased) {
    const Case cases[] = {
        {"a key pressed repeats first after the delay",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::wake, 599ms, 0},
          {Step::wake, 600ms, key_a}},
         640ms},
        {"then once every interval",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::wake, 600ms, key_a},
          {Step::wake, 639ms, 0},
          {Step::wake, 640ms, key_a},
          {Step::wake, 680ms, key_a}},
         720ms},
        {"the compositor's other rate and delay",
         {{Step::rate, 0ms, 0, 50, 200},
          {Step::press, 0ms, key_a},
          {Step::wake, 200ms, key_a},
          {Step::wake, 220ms, key_a}},
         240ms},
        {"a released key stops at once",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::wake, 600ms, key_a},
          {Step::release, 610ms, key_a},
          {Step::wake, 640ms, 0}},
         -1ms},
        {"another key's release does not stop it",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::release, 10ms, key_b},
          {Step::wake, 600ms, key_a}},
         640ms},
        {"a second key takes over, from its own delay",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::press, 300ms, key_b},
          {Step::wake, 600ms, 0},
          {Step::wake, 900ms, key_b}},
         940ms},
        {"the first key's release leaves the second repeating",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::press, 300ms, key_b},
          {Step::release, 400ms, key_a},
          {Step::wake, 900ms, key_b}},
         940ms},
        {"the keyboard leaving the window stops it",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::leave, 100ms},
          {Step::wake, 600ms, 0}},
         -1ms},
        {"a rate of 0 turns repeat off",
         {{Step::rate, 0ms, 0, 0, 600},
          {Step::press, 0ms, key_a},
          {Step::wake, 600ms, 0},
          {Step::wake, 5000ms, 0}},
         -1ms},
        {"repeat turned off while a key repeats stops it",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::rate, 100ms, 0, 0, 0},
          {Step::wake, 600ms, 0}},
         -1ms},
        {"a wake-up late by many intervals repeats once and goes on from then",
         {{Step::rate, 0ms, 0, 25, 600},
          {Step::press, 0ms, key_a},
          {Step::wake, 1000ms, key_a},
          {Step::wake, 1001ms, 0}},
         1040ms},
        {"before any rate the compositors' usual one",
         {{Step::press, 0ms, key_a}, {Step::wake, 399ms, 0}, {Step::wake, 400ms, key_a}},
         440ms},
    };
    for (const Case& c : cases) {
        KeyRepeat repeat;
        int index = 0;
        for (const Step& step : c.steps) {
            ++index;
            const TimePoint now = start + step.at;
            switch (step.kind) {
                case Step::rate:
                    repeat.set_rate(step.per_second, step.delay_ms);
                    break;
                case Step::press:
                    repeat.press(step.key, now);
                    break;
                case Step::release:
                    repeat.release(step.key);
                    break;
                case Step::leave:
                    repeat.stop();
                    break;
                case Step::wake:
                    EXPECT_EQ(step.key, repeat.due(now).value_or(0))
                        << c.name << ", step " << index;
                    break;
            }
        }
        const std::optional<TimePoint> deadline = repeat.deadline();
        EXPECT_EQ(
            c.expected_deadline.count(),
            deadline
                ? std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - start).count()
                : -1)
            << c.name;
    }
}

}  // namespace
