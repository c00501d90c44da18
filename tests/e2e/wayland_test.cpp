// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a Wayland session with no X server to fall back on: a Wayland compositor of
// the test's own (weston, shown in the test's X server so that its screen can be captured and
// keys typed into it), the program started without DISPLAY.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "console/model/picture.h"
#include "tests/e2e/box_text.h"
#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

using console::picture_height;
using console::picture_width;

// The picture shown `scale` times enlarged in `image` with its top left corner at (left, top);
// empty unless every enlarged pixel is a uniform block.
Image part_of(const Image& image, int left, int top, int scale = 1) {
    if (left < 0 || top < 0 || left + picture_width * scale > image.width ||
        top + picture_height * scale > image.height)
        return {};
    Image part{picture_width, picture_height, {}};
    part.pixels.reserve(static_cast<std::size_t>(picture_width * picture_height));
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            const std::uint32_t pixel = image.at(left + x * scale, top + y * scale);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    if (image.at(left + x * scale + dx, top + y * scale + dy) != pixel) return {};
            part.pixels.push_back(pixel);
        }
    }
    return part;
}

// Where the compositor's screen shows the picture of `screen` enlarged `scale` times: the
// corner of the first block that matches it pixel for pixel.
std::optional<Point> find_picture(const Image& image, const console::TextScreen& screen,
                                  int scale = 1) {
    console::Picture expected;
    console::paint_rows(screen, {}, 1, console::screen_rows, expected);
    int first = 0;  // The first lit pixel, which anchors the search.
    while (first < picture_width * picture_height && expected.data()[first] == 0) ++first;
    const int fx = first % picture_width * scale, fy = first / picture_width * scale;
    for (int y = fy; y < image.height; ++y) {
        for (int x = fx; x < image.width; ++x) {
            if (image.at(x, y) != expected.data()[first]) continue;
            const Image part = part_of(image, x - fx, y - fy, scale);
            if (part.width && screen_differences(part, screen).empty())
                return Point{x - fx, y - fy};
        }
    }
    return std::nullopt;
}

class Compositor {
public:
    Compositor(const std::string& display, int scale) {
        ::chmod(runtime_.path().c_str(), 0700);
        weston_ = Child({"weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
                         "--width=1024", "--height=768", "--scale=" + std::to_string(scale)},
                        {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime_.path().string(),
                         "WAYLAND_DISPLAY"},
                        "/", log_.path() / "weston.log");
        if (!wait_until([&] { return std::filesystem::exists(runtime_.path() / socket); }))
            throw std::runtime_error("weston did not start: " +
                                     read_file(log_.path() / "weston.log"));
    }
    std::vector<std::string> client_environment() const {
        return {"DISPLAY", "WAYLAND_DISPLAY=" + socket,
                "XDG_RUNTIME_DIR=" + runtime_.path().string(), "SDL_VIDEODRIVER=wayland"};
    }
    static inline const std::string socket = "wayland-test";

private:
    TempFolder runtime_;
    TempFolder log_;
    Child weston_;
};

TEST(Wayland, WithoutXTheProgramRunsAndEndsOnCtrlBreak) {
    // Given a Wayland compositor and no X server for the program
    XServer server;
    XSession x(server.display());
    Compositor compositor(server.display(), 1);
    const Window screen = x.wait_window("Weston Compositor - screen0");
    TempFolder drive_c, scratch;
    // The compositor draws the pointer on its screen: out of the picture's way.
    x.point_at(screen, x.attributes(screen).width - 1, x.attributes(screen).height - 1);
    // Keys reach the compositor while its screen has the focus, long before they are typed.
    x.focus(screen);

    // When the program starts there
    Child program({program_path().string()}, compositor.client_environment(), drive_c.path(),
                  scratch.path() / "stderr");

    // Then its window shows the first question
    console::TextScreen expected;
    expected.set_colour(light_green);
    expected.print(questions[0], false);
    expected.print("? ", false);
    expected.show_cursor(true);
    std::optional<Point> at;
    ASSERT_TRUE(wait_until([&] {
        return (at = find_picture(x.capture(screen), expected)).has_value();
    })) << "the first question never showed; stderr: "
        << read_file(scratch.path() / "stderr");
    std::string differences;
    const auto shows = [&] {
        differences = screen_differences(part_of(x.capture(screen), at->x, at->y), expected);
        return differences.empty();
    };

    // and it takes keys typed into the compositor, and ends with 0 on Ctrl+Break, nothing on
    // standard error
    x.type("Jo");
    expected.print("Jo", false);
    EXPECT_TRUE(wait_until(shows)) << differences;
    x.key("Control_L+Pause");
    EXPECT_EQ(0, program.wait_exit());
    EXPECT_EQ("", read_file(scratch.path() / "stderr"));
    EXPECT_EQ(std::vector<std::string>{}, entries(drive_c.path()));
}

TEST(Wayland, AHighDensityOutputShowsEveryPixelDoubled) {
    // Given a Wayland compositor whose output is at twice the usual density
    XServer server(2560, 1600);  // Room for the compositor's screen of 2048x1536 pixels.
    XSession x(server.display());
    Compositor compositor(server.display(), 2);
    const Window screen = x.wait_window("Weston Compositor - screen0");
    TempFolder drive_c, scratch;
    x.point_at(screen, x.attributes(screen).width - 1, x.attributes(screen).height - 1);
    // Keys reach the compositor while its screen has the focus, long before they are typed.
    x.focus(screen);

    // When the program starts there
    Child program({program_path().string()}, compositor.client_environment(), drive_c.path(),
                  scratch.path() / "stderr");

    // Then the first question shows with every pixel doubled
    console::TextScreen expected;
    expected.set_colour(light_green);
    expected.print(questions[0], false);
    expected.print("? ", false);
    expected.show_cursor(true);
    EXPECT_TRUE(wait_until([&] {
        return find_picture(x.capture(screen), expected, 2).has_value();
    })) << "the first question never showed doubled; stderr: "
        << read_file(scratch.path() / "stderr");
    x.key("Control_L+Pause");
    EXPECT_EQ(0, program.wait_exit());
    EXPECT_EQ("", read_file(scratch.path() / "stderr"));
}

}  // namespace
}  // namespace e2e
