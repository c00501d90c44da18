// SPDX-License-Identifier: GPL-2.0-or-later
// Under GNOME's compositor, beyond what every kind and every kind with the program's own bar
// do: the box, a window of its own, takes the keyboard by mutter's own choice.
#include <gtest/gtest.h>

#include "support/skip.h"
#include "tests/e2e/driver/own_bar.h"
#include "tests/e2e/mutter/mutter_run.h"

namespace e2e {
namespace {

using namespace program_texts;

class MutterBox : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = mutter_kind.missing(); !missing.empty())
            SKIP_OR_FAIL_IN_CI(missing);
    }
};

TEST_F(MutterBox, IsAWindowOfItsOwnThatMutterGivesTheKeyboardAndNAnswers) {
    // Given the last question of a page whose folder does not exist, the window active (its bar
    // blue), the program's protocol traced
    MutterRun run({.environment = {"WAYLAND_DEBUG=client"}});
    ASSERT_EQ("", run.answer({"nofolder\\x", "z", "z", "z", "z", "z"}, 6));
    const Point picture = run.output().place();
    ASSERT_TRUE(run.await_until([&] { return run.own_frame().bar().shows_active(picture); }));

    // When the last answer is given and the report of the failed open shows
    ASSERT_EQ("", run.type_answer("z"));
    run.enter();
    const console::MessageBox box = box_of(path_not_found());
    const std::optional<Point> at = run.own_frame().box().await(box, run);
    ASSERT_TRUE(at.has_value());

    // Then it is a window of its own, titled like the box, with no parent: no window owns it
    EXPECT_NE(std::string::npos, run.errors().find(".set_title(\"Unhandled Error #76\")"));
    EXPECT_EQ(std::string::npos, run.errors().find(".set_parent(xdg_toplevel@"));
    // and mutter has given it the keyboard without a click: the main window's bar is greyed
    EXPECT_TRUE(run.await_until([&] { return !run.own_frame().bar().shows_active(picture); }))
        << "the main window kept the keyboard";

    // When N is typed, with no click before
    run.key("n");

    // Then the program ends with 0 and writes nothing
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

}  // namespace
}  // namespace e2e
