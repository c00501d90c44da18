// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The desktop that a run's program shows on, in the parts that the scenarios drive: the screen
// its window shows on, the input (the keyboard and a pointer), the clipboard, and the frame
// (what the window system does to the windows: a close, a drawing asked for, the session's
// end, the error report's box). A kind is a desktop made of these parts. The implementations
// that kinds share are beside this file: x_desktop.h for an X server of the run's own,
// output_screen.h for a compositor's output, drawn_box.h and own_bar.h for the box and the
// title bar that the program draws there, data_control.h for a compositor's data control.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/model/text_screen.h"
#include "tests/e2e/driver/box_reply.h"
#include "tests/e2e/driver/image.h"
#include "tests/e2e/driver/program_texts.h"
#include "tests/e2e/driver/selection_name.h"
#include "tests/e2e/driver/waits.h"

namespace e2e {

class ProgramRun;

// Where the program's window shows its picture, and the waits on its drawing.
class Screen {
public:
    virtual ~Screen() = default;
    // The factor that the window's picture is expected at (the density's).
    virtual int factor() const = 0;
    // The window's picture at factor 1 as it shows now; empty when there is none to read.
    virtual Image shown() = 0;
    // The differences between what the window shows now and `expected`; empty when it shows
    // it.
    virtual std::string differences(const console::TextScreen& expected) = 0;
    // Where the picture's top left corner is, in the pixels that the pointer moves in; throws
    // when the picture was never found.
    virtual Point place() = 0;
    // The differences between the monitor, as the full-screen view covers it, and that view of
    // `expected`; empty when it shows it.
    virtual std::string full_screen_differences(const console::TextScreen& expected) = 0;
    // Waits until `done` holds: tests it, then again after each event that may change what
    // the screen shows (a drawing, a window's coming and going). True once it holds; false at
    // the deadline, or when one of `ends` became readable first and `done` still does not hold.
    virtual bool await(const std::function<bool()>& done, Clock::time_point deadline,
                       const std::vector<int>& ends) = 0;
};

// The keyboard and the pointer of the desktop's seat.
class Input {
public:
    virtual ~Input() = default;
    // Printable ASCII, tabs and returns, each with the modifiers its layout needs.
    virtual void type(const std::string& keys) = 0;
    // A chord of key names joined by "+", e.g. "Return", "Control_L+Pause", "Alt_L+Return".
    virtual void key(const std::string& chord) = 0;
    // A letter beyond ASCII, as a keyboard of its language types it; throws when it cannot.
    virtual void type_letter(char32_t letter) = 0;
    // The pointer to a point of the screen, in the pixels of Screen::place.
    virtual void move(Point at) = 0;
    // A button (1 the left, 2 the middle, 3 the right) pressed or let go where the pointer is.
    virtual void button(int number, bool down) = 0;
    // A gesture of the pointer is over: the seat has handed it on before the window's answer
    // to it is awaited.
    virtual void gesture_done() {}

    // A click, and a drag that goes through the point halfway, as a hand moves.
    void click(Point at, int number = 1);
    void drag(Point from, Point to);
};

// The clipboard and the primary selection, as the desktop's other programs meet them.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Makes `text` the selection's, as another program's copy does; empty once the program's
    // window is sure to paste it from there, or why not (a desktop without the selection says
    // so).
    virtual std::string set(const std::string& text, SelectionName which) = 0;
    // Waits until the selection holds `text`, looking again each time it changes; empty, or
    // what it held last. The window is to show the expected screen.
    virtual std::string await(const std::string& text, SelectionName which, ProgramRun& run) = 0;
};

// What the window system does to the program's windows.
class Frame {
public:
    virtual ~Frame() = default;
    // The main window's close request, as its close button gives it.
    virtual void close(ProgramRun& run) = 0;
    // Has the window system make the window draw itself again, as only it can, and waits for
    // what it can see of that drawing; the run then waits for the expected screen. Empty, or
    // what went wrong.
    virtual std::string redraw(ProgramRun& run) = 0;
    // The end of the user's session, as the system tells it to the window: its query, then its
    // end. Empty once the window has answered both; by default, that the kind has none.
    virtual std::string end_session(ProgramRun& run);
    // Waits until the error report's box shows, and leaves it unanswered; empty, or what went
    // wrong.
    virtual std::string await_report(const program_texts::Report& report, ProgramRun& run) = 0;
    // Waits for the box, checks its whole text, and answers it as `reply` says; empty, or what
    // went wrong (a kind that cannot give the reply says so).
    virtual std::string answer_box(const program_texts::Report& report, BoxReply reply,
                                   ProgramRun& run) = 0;
    // Whether the report's box shows now.
    virtual bool shows_report(const program_texts::Report& report, ProgramRun& run) = 0;
    // Waits until the box shows and has the keyboard; by default the window system gives it
    // the keyboard as it shows. Empty, or what went wrong.
    virtual std::string focus_report(const program_texts::Report& report, ProgramRun& run) {
        return await_report(report, run);
    }
};

// One kind's desktop, made of its parts: it is there before the program starts and goes after
// the program has ended.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual Screen& screen() = 0;
    virtual Input& input() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual Frame& frame() = 0;

    // The command that starts the program, before the run's user is put in front of it: the
    // Linux program under test, by default.
    virtual std::vector<std::string> command() const;
    // The program's environment, added to (or, for "NAME" alone, removed from) the test's: what
    // finds this desktop and nothing else.
    virtual std::vector<std::string> environment() const = 0;
    // A drive C that every run shares (the Wine prefix's); none for a fresh folder of the
    // run's own.
    virtual std::optional<std::filesystem::path> shared_drive_c() const { return std::nullopt; }
    // Once the program has started: finds its window, where the desktop must, or throws.
    virtual void started(ProgramRun& run);
    // The X display that the desktop's own programs use (a screen reader of the desktop's),
    // where it has one: its X server's, or the one its compositor runs in.
    virtual std::string x_display() const { return {}; }
    // The descriptors whose readiness means that the desktop has gone (its compositor's end,
    // a helper's), which end every wait.
    virtual std::vector<int> ends() { return {}; }
};

}  // namespace e2e
