// SPDX-License-Identifier: GPL-2.0-or-later
// Under KDE's compositor, beyond what every kind does: kwin's own frame around a surface that
// is the picture alone, at whole and fractional scales, where the picture is whole physical
// pixels (the fewest surface units that hold it, the buffer their physical size); the typed
// letters and the box at 150 %.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "support/skip.h"
#include "tests/e2e/driver/drawn_box.h"
#include "tests/e2e/driver/output_screen.h"
#include "tests/e2e/kwin/kwin_run.h"

namespace e2e {
namespace {

using namespace program_texts;

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

std::string size_text(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// What the program last asked of kwin for its main window's surface, read from its protocol
// trace: the size of the buffer it attached, and its viewport's destination.
struct SurfaceRequests {
    Size buffer;
    Size destination;
};

SurfaceRequests main_surface_requests(const std::string& trace) {
    static const std::regex toplevel(
        R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\))");
    static const std::regex viewport(
        R"(-> wp_viewporter@\d+\.get_viewport\(new id wp_viewport@(\d+), wl_surface@(\d+)\))");
    static const std::regex destination(
        R"(-> wp_viewport@(\d+)\.set_destination\((-?\d+), (-?\d+)\))");
    static const std::regex buffer(
        R"(-> wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@(\d+), \d+, (\d+), (\d+),)");
    static const std::regex attach(R"(-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+),)");
    // Each surface's viewport, each viewport's destination, each buffer's size, the size of
    // each surface's buffer as it was attached (ids come back once their objects have gone):
    // the last of each; the main window's surface is the first toplevel's.
    std::string main_surface;
    std::map<std::string, std::string> viewports;
    std::map<std::string, Size> destinations, buffers, attached;
    std::istringstream lines(trace);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, toplevel)) {
            if (main_surface.empty()) main_surface = m[1];
        } else if (std::regex_search(line, m, viewport)) {
            viewports[m[2]] = m[1];
        } else if (std::regex_search(line, m, destination)) {
            destinations[m[1]] = {std::stoi(m[2]), std::stoi(m[3])};
        } else if (std::regex_search(line, m, buffer)) {
            buffers[m[1]] = {std::stoi(m[2]), std::stoi(m[3])};
        } else if (std::regex_search(line, m, attach)) {
            attached[m[1]] = buffers[m[2]];
        }
    }
    return {attached[main_surface], destinations[viewports[main_surface]]};
}

// A scale of kwin's output, and what the program is to make of it: the picture's factor, the
// buffer in physical pixels, and the surface in kwin's units (the viewport's destination).
struct ScaleCase {
    const char* name;
    double scale;
    int factor;
    Size buffer;
    Size surface;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class KwinScale : public testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override {
        if (const std::string missing = kwin_kind.missing(); !missing.empty())
            SKIP_OR_FAIL_IN_CI(missing);
    }
};

TEST_P(KwinScale, KwinFramesTheSurfaceThatIsThePictureInWholePhysicalPixels) {
    // Given the program under kwin at the scale, its protocol traced
    const ScaleCase& c = GetParam();
    KwinRun run({.factor = c.factor, .environment = {"WAYLAND_DEBUG=client"}}, c.scale);

    // When the first question shows: on kwin's output, in its physical pixels, each cell
    // exactly its glyph at the factor, nothing cut
    ASSERT_EQ("", run.answer({}, 0));

    // Then kwin frames the window titled "Untitled": its border and title bar are kwin's
    const std::optional<KwinWindow> window = run.program_window("Untitled");
    ASSERT_TRUE(window.has_value());
    EXPECT_FALSE(window->no_border);
    EXPECT_GT(window->frame.height, window->surface.height) << "no title bar of kwin's";
    // and the program's surface is the fewest units that hold the picture, its buffer their
    // physical size
    EXPECT_EQ(size_text(c.surface), size_text({static_cast<int>(window->surface.width),
                                               static_cast<int>(window->surface.height)}));
    const SurfaceRequests asked = main_surface_requests(run.errors());
    EXPECT_EQ(size_text(c.buffer), size_text(asked.buffer));
    EXPECT_EQ(size_text(c.surface), size_text(asked.destination));
    // and the picture starts where the surface does, no bar of the program's above it: at the
    // physical pixel of the surface's origin, as kwin rounds it (at 125 % 370 units are 462.5
    // pixels, where kwin shows the picture from row 462)
    const Point picture = run.output().place();
    EXPECT_LT(std::abs(window->surface.x * c.scale - picture.x), 1.0) << picture.x;
    EXPECT_LT(std::abs(window->surface.y * c.scale - picture.y), 1.0) << picture.y;
    // and the buffer's pixels beyond the picture (a column and a row at 150 %) are black
    const Image& screen = run.output().capture();
    const int right = picture.x + console::picture_width * c.factor;
    const int bottom = picture.y + console::picture_height * c.factor;
    int lit = 0;
    for (int y = picture.y; y < picture.y + c.buffer.height; ++y)
        for (int x = right; x < picture.x + c.buffer.width; ++x) lit += screen.at(x, y) != 0;
    for (int y = bottom; y < picture.y + c.buffer.height; ++y)
        for (int x = picture.x; x < right; ++x) lit += screen.at(x, y) != 0;
    EXPECT_EQ(0, lit) << "pixels lit beyond the picture";

    run.ctrl_break();
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

INSTANTIATE_TEST_SUITE_P(Scales, KwinScale,
                         testing::Values(ScaleCase{"At100", 1, 1, {640, 400}, {640, 400}},
                                         ScaleCase{"At125", 1.25, 1, {640, 400}, {512, 320}},
                                         // 427 units are 640.5 pixels: the buffer is 641 by 401,
                                         // its last column and row black.
                                         ScaleCase{"At150", 1.5, 1, {641, 401}, {427, 267}},
                                         ScaleCase{"At200", 2, 2, {1280, 800}, {640, 400}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KwinAt150, TypedLettersShowAndTheBoxIsAWindowOfItsOwnThatKwinGivesTheKeyboardAndNAnswers) {
    if (const std::string missing = kwin_kind.missing(); !missing.empty())
        SKIP_OR_FAIL_IN_CI(missing);
    // Given the program under kwin at 150 %, the questions answered with a page whose folder
    // does not exist, each letter shown as typed
    KwinRun run({}, 1.5);
    ASSERT_EQ("", run.answer({"nofolder\\x", "Ann Lee", "navy", "Courier", "a@b.org", "42", "z"}));

    // When the report of the failed open shows
    const console::MessageBox box = box_of(path_not_found());
    ASSERT_TRUE(run.await_box(box).has_value()) << "the box's picture, pixel for pixel";

    // Then it is a window of the program's own, titled like the box, in kwin's frame, which kwin
    // has given the keyboard
    const bool active = run.await_until([&] {
        const std::optional<KwinWindow> window = run.program_window(box.title);
        return window && window->active && !window->no_border;
    });
    EXPECT_TRUE(active) << "kwin never gave the box the keyboard";
    // and N answers it: the program ends with 0 and writes nothing
    ASSERT_EQ("", run.answer_box(box, BoxReply::n_key));
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
}

}  // namespace
}  // namespace e2e
