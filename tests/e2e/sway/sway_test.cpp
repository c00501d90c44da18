// SPDX-License-Identifier: GPL-2.0-or-later
// The program under sway, a desktop's compositor that draws the windows' frames itself, beyond
// what every kind does: the frame is sway's and the program's surface is the text screen
// alone, at each density; the error report is a window of its own, answered by N or by sway's
// close of it.
#include <gtest/gtest.h>

#include <sstream>

#include "console/model/picture.h"
#include "tests/e2e/sway/sway_run.h"

namespace e2e {
namespace {

using namespace program_texts;

const std::array<std::string, 7> missing_folder = {"nofolder\\x", "z", "z", "z", "z", "z", "z"};

// Where sway shows the content of a window's surface (its window geometry) on the output, in
// pixels: its container's corner and the border's width, in sway's units.
Point content_of(const nlohmann::json& window, int factor) {
    const nlohmann::json &rect = window["rect"], &inside = window["window_rect"];
    return {(rect.value("x", 0) + inside.value("x", 0)) * factor,
            (rect.value("y", 0) + inside.value("y", 0)) * factor};
}

std::string point_text(Point point) {
    std::ostringstream text;
    text << "(" << point.x << ", " << point.y << ")";
    return text.str();
}

// The share of an area's pixels that are `colour`.
double share_of(const Image& screen, int left, int top, int width, int height,
                std::uint32_t colour) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (x >= 0 && y >= 0 && x < screen.width && y < screen.height &&
                screen.at(x, y) == colour)
                ++count;
    return width > 0 && height > 0 ? static_cast<double>(count) / (width * height) : 0;
}

class SwayFrame : public testing::TestWithParam<int> {};

TEST_P(SwayFrame, IsSwaysOwnAndTheSurfaceIsTheTextScreenAlone) {
    // Given the program at its first question under sway, on an output of the density's scale
    const int factor = GetParam();
    SwayRun run({.factor = factor});
    ASSERT_EQ("", run.answer({}, 0));

    // When sway is asked what it shows of the window
    const nlohmann::json window = run.program_window("Untitled");
    ASSERT_TRUE(window.contains("id")) << run.sway().ipc().tree().dump(2);

    // Then sway frames it itself (a title bar and a border, not a frame of the program's:
    // "csd"), and the window's surface is 640x400 in sway's units
    EXPECT_EQ("normal", window.value("border", "")) << window.dump(2);
    EXPECT_EQ(console::picture_width, window["geometry"].value("width", 0)) << window.dump(2);
    EXPECT_EQ(console::picture_height, window["geometry"].value("height", 0)) << window.dump(2);
    // its picture fills the surface where sway shows it, with nothing of the program's above
    // or beside it
    ASSERT_TRUE(run.place().has_value());
    const Point content = content_of(window, factor);
    EXPECT_EQ(point_text(content), point_text(*run.place()))
        << "the picture is not where the surface's content starts";
    // and right above it is sway's title bar, in the colour sway gives the window with the
    // keyboard, across the picture's width
    const int bar = window["deco_rect"].value("height", 0) * factor;
    ASSERT_GT(bar, 0) << window.dump(2);
    EXPECT_GT(share_of(run.screen(), content.x, content.y - bar, console::picture_width * factor,
                       bar, Sway::focused_title),
              0.5);
    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Sway, SwayFrame, testing::Values(1, 2),
                         [](const auto& info) { return "Factor" + std::to_string(info.param); });

struct NoCase {
    const char* name;
    BoxReply reply;
};

void PrintTo(const NoCase& c, std::ostream* out) {
    *out << c.name;
}

class SwayBoxNo : public testing::TestWithParam<NoCase> {};

TEST_P(SwayBoxNo, TheReportIsAWindowOfItsOwnAndNoEndsWithZero) {
    // Given the report of the failed open on the screen
    SwayRun run;
    ASSERT_EQ("", run.answer(missing_folder));
    const console::MessageBox box{path_not_found().title(), path_not_found().text(),
                                  console::BoxButtons::yes_no};
    const std::optional<Point> at = run.await_box(box);
    ASSERT_TRUE(at.has_value()) << run.errors();

    // Then it is a window of its own beside the main window, titled like the box, with the
    // keyboard once sway gives it, its surface exactly the box's picture and shown where that
    // picture is
    const nlohmann::json main_window = run.program_window("Untitled");
    nlohmann::json box_window;
    ASSERT_TRUE(run.await_until([&] {
        box_window = run.program_window(box.title);
        return box_window.value("focused", false);
    })) << run.sway().ipc().tree().dump(2);
    EXPECT_TRUE(main_window.contains("id"));
    EXPECT_NE(main_window.value("id", -1), box_window.value("id", -1));
    const console::BoxDialog dialog(box);
    EXPECT_EQ(dialog.width(), box_window["geometry"].value("width", 0)) << box_window.dump(2);
    EXPECT_EQ(dialog.height(), box_window["geometry"].value("height", 0)) << box_window.dump(2);
    EXPECT_EQ(point_text(content_of(box_window, 1)), point_text(*at));

    // When it is answered No: the N key, a click on No, or sway's close of its window
    ASSERT_EQ("", run.answer_box(box, GetParam().reply));

    // Then the process ends with 0 and creates nothing
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Answers, SwayBoxNo,
                         testing::Values(NoCase{"NKey", BoxReply::n_key},
                                         NoCase{"ClickOnNo", BoxReply::click_no},
                                         NoCase{"ItsWindowClosed", BoxReply::close_button}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
