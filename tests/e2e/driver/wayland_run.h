// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/message_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/weston_clipboard.h"

namespace e2e {

struct CompositorOptions {
    int scale = 1;     // The output's whole scale.
    int width = 1280;  // The output's size in the compositor's units.
    int height = 1024;
    bool seat = true;  // False: the headless backend, which has no seat at all.
};

// A Wayland compositor of the test's own: weston, shown as one window in the test's X server
// (where its screen is captured and keys typed into it), or headless with no seat.
class Compositor {
public:
    // `display` is the X server that the compositor's window goes to (unused when headless).
    Compositor(const std::string& display, CompositorOptions options);
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The environment of a program that is to find this compositor and no X server.
    std::vector<std::string> client_environment() const;
    Child& process() { return weston_; }
    std::string log() const;

    static inline const std::string socket = "wayland-test";

private:
    TempFolder runtime_;
    TempFolder log_;
    Child weston_;
};

// The Linux program under a compositor of its own in an X server of its own, in a fresh folder
// that is its drive C. The window is found anywhere on the compositor's screen; the output's
// scale is the run's factor.
class WaylandRun : public ProgramRun {
public:
    explicit WaylandRun(const RunOptions& options = {}, CompositorOptions compositor = {});

    // The compositor's screen: one X window.
    Window screen() const { return screen_; }
    Compositor& compositor() { return *compositor_; }
    // Where the window's picture was last found on the compositor's screen.
    std::optional<Point> place() const { return place_; }
    // The window's picture there now, at factor 1; empty when it is not there.
    Image shown() override;
    // The compositor's whole screen, the top corners where the pointer waits painted black.
    Image capture_without_pointer();

    std::string await_next_frame() override;
    std::string await_full_screen() override;
    void type_letter(char32_t letter) override;
    std::string page_location(const std::string& name) const override;
    std::vector<std::string> new_files() const override;
    // The close button of the window's own title bar, which the program draws where the
    // compositor draws no frame, above the window's right end.
    void close() override;
    // A key (after a click into the box's margin has given it the keyboard), a click on one of
    // its buttons, or its frame's close button.
    std::string answer_box(const program_texts::Report& report, BoxReply reply) override;
    std::string await_report(const program_texts::Report& report) override;
    std::string focus_report(const program_texts::Report& report) override;

    // The clipboard through the driver's own client of weston's (which offers no primary
    // selection); the mouse through XTest on the compositor's screen, at the cells of the
    // window's picture there.
    std::string set_clipboard(const std::string& text,
                              SelectionName which = SelectionName::clipboard) override;
    std::string await_clipboard(const std::string& text,
                                SelectionName which = SelectionName::clipboard) override;
    void drag(CellPoint from, CellPoint to) override;
    void click(CellPoint at, int button = 1) override;
    // The middle of a cell of the window's picture on the compositor's screen.
    Point cell_centre(CellPoint cell) const;
    // Whether the window's own title bar shows it as the active window, the one with the
    // keyboard.
    bool shows_active();

    // Waits until the window's frame has drawn itself for events sent after everything before
    // (the pointer over its close button and gone again); empty, or what was missed.
    std::string await_frame_drawn();
    // The same for the frame above another of the program's pictures (a box's), whose top left
    // corner is at `picture` and which is `width` wide at factor 1.
    std::string await_frame_drawn(Point picture, int width);
    // Gives the window the keyboard back, with a click into its picture.
    void click_window();
    // Makes the compositor repaint its whole screen from the windows' buffers as they are: a
    // window of the X server laid over the compositor's and taken away again.
    void expose_screen();

    // The same for any box of the program's, as its model lays it out.
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    // Where the box's picture shows on the compositor's screen, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

    std::string differences() override;

    // The pointer at a point of the compositor's screen, come in from outside it; a click there
    // with a button (1 the left, 3 the right), after which the pointer is parked again.
    void point_at(int x, int y);
    void click_at(int x, int y, int button = 1);
    // The left button pressed at a point and held; released wherever the pointer is then, after
    // which the pointer is parked.
    void press_at(int x, int y);
    void release_button();
    // The middle of a cell (column 1 to 80) of the window's own title bar on the compositor's
    // screen.
    Point bar_cell(int column) const;
    // Waits until the program's standard error (its protocol trace, in a run started with
    // WAYLAND_DEBUG=client) satisfies `done`, looking again each time the program writes it;
    // false when the program ended or the patience ran out first.
    bool await_errors(const std::function<bool(const std::string& errors)>& done);

protected:
    std::vector<int> ends() override;

private:
    void park_pointer();
    Image title_bar(Point picture, int width);
    bool close_button_lit(Point picture, int width);

    WestonClipboard& clipboard();

    std::optional<Compositor> compositor_;
    Window screen_ = 0;
    std::optional<Point> place_;
    std::optional<WestonClipboard> clipboard_;
};

// The box that a report shows, as the program's model lays it out.
console::MessageBox box_of(const program_texts::Report& report);
// The box as its window shows it: wide enough for its own title bar to show the whole title.
console::BoxDialog box_dialog(const console::MessageBox& box);

}  // namespace e2e
