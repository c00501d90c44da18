// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/font_file.h"
#include "tests/e2e/driver/box_reply.h"
#include "tests/e2e/driver/desktop.h"
#include "tests/e2e/driver/drive_c.h"
#include "tests/e2e/driver/expected_screen.h"
#include "tests/e2e/driver/kinds.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/program_texts.h"
#include "tests/e2e/driver/users.h"

namespace e2e {

class ReaderSession;
class SessionBus;

// A cell of the text screen: its row (1 to 25) and column (1 to 80).
using console::CellPoint;

// The built Linux program under test, and the Windows one (PERSONAL_PAGE_EXE) with the Wine
// prefix it runs in (WINEPREFIX), both named by scripts/test-windows; empty when not named.
std::filesystem::path program_path();
std::filesystem::path windows_program();
std::filesystem::path wine_prefix();

// A screen reader's session of the run's own, on the run's session bus: none, or one whose
// desktop has accessibility off, or on, when the program starts.
enum class Reader { none, accessibility_off, accessibility_on };

// What a run needs of its surroundings; each kind takes what applies to it.
struct RunOptions {
    bool window_manager = false;             // X11: for the full-screen view.
    std::string layout{};                    // A keyboard layout to switch to before the start.
    std::string resources{};                 // X11: the desktop's resources, e.g. its Xft.dpi.
    bool start_folder_removed = false;       // X11: drive C is removed after the start.
    bool focus_window = true;                // X11: the test gives the window the focus.
    bool shared_memory = true;               // X11: the X server offers MIT-SHM.
    std::filesystem::path program{};         // X11: another binary (an unpacked package's).
    int factor = 1;                          // The density's factor (Wayland: the output's scale).
    std::vector<std::string> environment{};  // Added to the program's, after the kind's own.
    Reader reader = Reader::none;            // The Linux kinds: a reader's session.
    // Runs once the run's desktop is up, before the program starts, with the X display that the
    // desktop's own programs use (empty where there is none); what it gives is added to the
    // program's environment too (the desktop's own screen reader, say, which is to be running
    // when the program starts).
    std::function<std::vector<std::string>(const std::string& display)> before_program{};
};

// What a kind's desktop is made with: the run's options, the user its programs run as, a
// folder of the run's own for the desktop's files and logs, and the run's session bus where
// the kind needs one.
struct RunSetup {
    const RunOptions& options;
    RunUser user;
    const std::filesystem::path& scratch;
    const SessionBus* bus;
};

// One run of the program on one kind's desktop, with the screen the test expects it to show.
// The run keeps the program's process, its drive C, the expected screen and the steps of the
// scenarios, which are the same for every kind; it does what differs (where the picture is,
// how keys are typed, how a close is asked for, how a box is answered) through the desktop's
// parts. Every wait ends on its event: the window's drawing, its focus, its end, or the
// program's end, which also ends every wait at once with what was seen last.
class ProgramRun {
public:
    using DesktopMaker = std::function<std::unique_ptr<Desktop>(const RunSetup& setup)>;

    // Starts the run's session bus and reader where they are needed, makes the kind's desktop,
    // then starts the program there in its drive C, run as the kind's user; throws when its
    // window never came.
    ProgramRun(const Kind& kind, const RunOptions& options, const DesktopMaker& desktop);
    virtual ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const Kind& kind() const { return kind_; }
    Desktop& desktop() { return *desktop_; }
    Child& process() { return program_; }
    std::string errors() const;  // What the program wrote to standard error.
    // The program's drive C, where its pages land, and the factor its window's picture is
    // expected at (the density's).
    const std::filesystem::path& drive_c() const { return drive_c_->path(); }
    int factor() const { return desktop_->screen().factor(); }
    // A folder of the run's own, for the files and logs of its desktop and helpers.
    const std::filesystem::path& scratch() const { return scratch_.path(); }
    // The reader's session that the options asked for; throws when they asked for none.
    ReaderSession& reader();

    // The screen the run is to show; the steps below keep it up to date.
    ExpectedScreen& expected() { return expected_; }
    // Waits until the window shows the expected screen; empty, or the differences seen last.
    std::string await();
    std::string await_title();
    std::string await_question(int index);
    // Types the answer's keys (printable ASCII and tabs), a few at a time, each few awaited as
    // echoed; the answer itself is not ended.
    std::string type_answer(const std::string& keys);
    // Keys that the screen is not to echo (a comma refused, say): printable ASCII and tabs.
    void type(const std::string& keys) { desktop_->input().type(keys); }
    // A chord of key names joined by "+", e.g. "Return", "Control_L+Pause", "Alt_L+Return".
    void key(const std::string& chord) { desktop_->input().key(chord); }
    // Enter, which ends the answer and the line.
    void enter();
    std::string await_closing(int lines, const std::string& location, bool prompt);
    // From the title on: the first `count` questions answered, each echo awaited, and the next
    // question awaited when there is one.
    std::string answer(const std::array<std::string, 7>& answers, int count = 7);
    // The window drawn again at the window system's request, the screen unchanged: proof
    // that the program's window has handled every event before. Empty, or the differences.
    std::string await_next_frame();
    // The full-screen view: the picture enlarged by the largest whole factor that fits the
    // monitor, centred, black around it. Empty, or the differences seen last.
    std::string await_full_screen();
    // Types a letter beyond ASCII as a keyboard of its language would.
    void type_letter(char32_t letter) { desktop_->input().type_letter(letter); }

    // Where the page named `name` (as typed: "\" separates folders) lands in drive C, how the
    // location line names it, and that line.
    std::filesystem::path page_file(const std::string& name) const {
        return drive_c_->page_file(name);
    }
    std::string page_location(const std::string& name) const {
        return drive_c_->page_location(name);
    }
    std::string location_line(const std::string& name, bool written) const {
        return program_texts::location_line(page_location(name), written);
    }
    // The entries of drive C that this run made.
    std::vector<std::string> new_files() const { return drive_c_->new_files(); }

    // The window's close request, as its close button gives it; Ctrl+Break.
    void close() { desktop_->frame().close(*this); }
    void ctrl_break() { key("Control_L+Pause"); }
    // The end of the user's session, as the system tells it to the window: its query, then its
    // end. Empty once the window has answered both, or why not (a kind without sessions says
    // so).
    std::string end_session() { return desktop_->frame().end_session(*this); }

    // Waits for the error report, checks its whole text, and answers it as `reply` says; empty,
    // or what went wrong (a kind that cannot give the reply says so).
    std::string answer_box(const program_texts::Report& report, BoxReply reply) {
        return desktop_->frame().answer_box(report, reply, *this);
    }
    // Waits until the error report's box shows, and leaves it unanswered; empty, or what went
    // wrong.
    std::string await_report(const program_texts::Report& report) {
        return desktop_->frame().await_report(report, *this);
    }
    // Whether the report's box shows now.
    bool shows_report(const program_texts::Report& report) {
        return desktop_->frame().shows_report(report, *this);
    }
    // Waits until the box shows and has the keyboard: the keys typed next go to it (where the
    // window system gives a new window no keyboard, a click into it gives it). Empty, or what
    // went wrong.
    std::string focus_report(const program_texts::Report& report) {
        return desktop_->frame().focus_report(report, *this);
    }

    // The clipboard, or the primary selection, as other programs meet them. Makes `text` the
    // selection's, as another program's copy does; empty once the program's window is sure to
    // paste it from there, or why not (a kind without that selection says so).
    std::string set_clipboard(const std::string& text,
                              SelectionName which = SelectionName::clipboard) {
        return desktop_->clipboard().set(text, which);
    }
    // Waits until the selection holds `text` (once the program's copy reached it, say), looking
    // again each time it changes; empty, or what it held last. The window is to show the
    // expected screen.
    std::string await_clipboard(const std::string& text,
                                SelectionName which = SelectionName::clipboard) {
        return desktop_->clipboard().await(text, which, *this);
    }
    // The mouse on the text screen's cells: the left button pressed on one and let go on
    // another, moving through the cells between; a button (1 the left, 2 the middle, 3 the
    // right) clicked on one.
    void drag(CellPoint from, CellPoint to);
    void click(CellPoint at, int button = 1);
    // The middle of a cell of the window's picture, in the pixels the pointer moves in.
    Point cell_centre(CellPoint cell) { return e2e::cell_centre(screen().place(), cell, factor()); }

    // The process's end: its exit code, waited for with the one patience.
    std::optional<int> exit_code() { return program_.wait_exit(); }
    bool running() { return program_.running(); }
    // Waits until `differences` (of what the window shows) is empty, looking again after each
    // event; ends early when the program ends. Empty, or the differences seen last.
    std::string await_shown(const std::function<std::string()>& differences);
    // Waits until `done` holds: tests it, then again after each event that may change what
    // the kind's windows show (their drawing, their coming and going). True once it holds;
    // false at the deadline, or when the program (or its desktop) ended first and `done`
    // still does not hold.
    bool await_until(const std::function<bool()>& done,
                     Clock::time_point deadline = deadline_after()) {
        return screen().await(done, deadline, ends());
    }
    // The differences between what the window shows now and the expected screen; empty when
    // it shows it.
    std::string differences() { return screen().differences(expected_.screen()); }
    // The window's picture at factor 1 as it shows now; empty when there is none to read.
    Image shown() { return screen().shown(); }
    // Whether a cell shows `glyph` in `ink` on black, as the font itself has it (not as the
    // renderer under test draws it): empty, or what the cell shows instead.
    std::string cell_shows(int row, int column, const testing_support::FontGlyph& glyph,
                           std::uint32_t ink);
    // Descriptors whose readiness ends every wait: the program's end, its desktop's.
    std::vector<int> ends();

    // When the program was started, and when its first question was first seen.
    Clock::time_point started() const { return started_; }
    std::optional<Clock::time_point> first_question_seen() const { return first_question_seen_; }

private:
    Screen& screen() { return desktop_->screen(); }

    const Kind& kind_;
    TempFolder scratch_;
    // A session bus of the run's own, where the kind or a reader needs one, before the
    // desktop.
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<ReaderSession> reader_;
    std::unique_ptr<Desktop> desktop_;
    std::optional<DriveC> drive_c_;
    Clock::time_point started_;
    // The program is ended before its drive C and its desktop go.
    Child program_;
    std::optional<Clock::time_point> first_question_seen_;
    ExpectedScreen expected_;
};

// The glyph the program's fonts draw a character with, read from the fonts the build embedded.
const testing_support::FontGlyph& program_glyph(char32_t character);

}  // namespace e2e
