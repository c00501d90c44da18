// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/desktop.h"
#include "tests/e2e/driver/x_selection.h"
#include "tests/e2e/driver/x_server.h"
#include "tests/e2e/driver/x_session.h"

namespace e2e {

// The desktop of the kinds whose program has X windows of its own, in an X server of the run's
// own (X11, and Wine's windows): the screen is the program's window, its picture where the
// window's frame puts it, looked at again whenever the window's DAMAGE says it was drawn; keys
// and the pointer go through XTest, the pointer's pixels the window's own; both selections are
// the X server's, set and read through xclip; a close is the request that a window manager's
// close button sends; the window is drawn again once the server has blanked it; the error
// report's box is the X window of its title. A kind adds what is its own: the program, its
// environment, how its box is answered.
class XDesktop : public Desktop, public Screen, public Input, public Clipboard, public Frame {
public:
    // An X server of `width` x `height` started with `server_arguments`; the window's picture
    // is expected at `factor`, and the window is given the focus once it shows unless
    // `focus_window` is false. xclip's files go to `scratch`.
    XDesktop(int width, int height, const std::vector<std::string>& server_arguments, int factor,
             bool focus_window, const std::filesystem::path& scratch);

    XServer& server() { return server_; }
    const XServer& server() const { return server_; }
    XSession& x() { return x_; }
    // The program's window, titled "Untitled", once it showed.
    Window window() const { return window_; }

    Screen& screen() override { return *this; }
    Input& input() override { return *this; }
    Clipboard& clipboard() override { return *this; }
    Frame& frame() override { return *this; }
    // Waits for the program's window, watches its drawing and gives it the focus.
    void started(ProgramRun& run) override;

    int factor() const override { return factor_; }
    Image shown() override;
    std::string differences(const console::TextScreen& expected) override;
    Point place() override;
    // The window is to cover the X server's whole screen, its one monitor.
    std::string full_screen_differences(const console::TextScreen& expected) override;
    bool await(const std::function<bool()>& done, Clock::time_point deadline,
               const std::vector<int>& ends) override;

    void type(const std::string& keys) override { x_.type(keys); }
    void key(const std::string& chord) override { x_.key(chord); }
    // With its key of the layout where it has one; else a key of the keyboard is lent the
    // letter, as an input method delivers it.
    void type_letter(char32_t letter) override;
    void move(Point at) override { x_.point_at(window_, at.x, at.y); }
    void button(int number, bool down) override { x_.press_button(number, down); }

    // The program asks the owner for the text at each paste.
    std::string set(const std::string& text, SelectionName which) override;
    std::string await(const std::string& text, SelectionName which, ProgramRun& run) override;

    void close(ProgramRun& run) override;
    // The server blanks what a window laid over the program's bares; only the program's
    // drawing brings it back.
    std::string redraw(ProgramRun& run) override;
    std::string await_report(const program_texts::Report& report, ProgramRun& run) override;
    bool shows_report(const program_texts::Report& report, ProgramRun& run) override;

protected:
    // Where the picture's top left corner is in a window of `width` x `height`; none when such
    // a window holds no picture at the factor. By default the window is the picture.
    virtual std::optional<Point> picture_in(int width, int height) const;
    // The X server's selection, made when first asked for.
    XSelection& selection(SelectionName which);

private:
    XServer server_;
    XSession x_;
    int width_, height_;
    int factor_;
    bool focus_window_;
    std::filesystem::path scratch_;
    Window window_ = 0;
    std::map<SelectionName, std::unique_ptr<XSelection>> selections_;
};

}  // namespace e2e
