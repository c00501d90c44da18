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

#include "console/model/message_box.h"
#include "console/model/selection.h"
#include "support/font_file.h"
#include "tests/e2e/driver/box_reply.h"
#include "tests/e2e/driver/expected_screen.h"
#include "tests/e2e/driver/pixels.h"
#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/program_texts.h"
#include "tests/e2e/driver/x_selection.h"
#include "tests/e2e/driver/x_session.h"

namespace e2e {

// A cell of the text screen: its row (1 to 25) and column (1 to 80).
using console::CellPoint;

// The programs under test: the Linux binary on X11, under a Wayland compositor (weston) and
// under sway, and the Windows program under Wine.
enum class Kind { x11, wayland, wine, sway };
std::string kind_name(Kind kind);

// The built Linux program under test, and the Windows one (PERSONAL_PAGE_EXE) with the Wine
// prefix it runs in (WINEPREFIX), both named by scripts/test-windows; empty when not named.
std::filesystem::path program_path();
std::filesystem::path windows_program();
std::filesystem::path wine_prefix();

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
    // Runs once the run's X server is up (its display named), before the program starts; what
    // it gives is added to the program's environment too (a screen reader of the desktop's,
    // say, which is to be running when the program starts).
    std::function<std::vector<std::string>(const std::string& display)> before_program{};
};

// One run of one program kind in an X server of its own (a compositor's, for Wayland), with the
// screen the test expects it to show. The steps are the same for every kind; what differs
// (where the picture is, how a close is asked for, how a box is answered) is each kind's.
// Every wait ends on its event: the window's drawing (DAMAGE), its focus, its end, or the
// program's end, which also ends every wait at once with what was seen last.
class ProgramRun {
public:
    virtual ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    Kind kind() const { return kind_; }
    XSession& x() { return x_; }
    XServer& server() { return server_; }
    Child& process() { return program_; }
    std::string errors() const;  // What the program wrote to standard error.
    // The program's drive C, where its pages land, and the factor its window's picture is
    // expected at (the density's).
    const std::filesystem::path& drive_c() const { return drive_c_; }
    int factor() const { return factor_; }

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
    virtual void type(const std::string& keys) { x_.type(keys); }
    // A chord of key names joined by "+", e.g. "Return", "Control_L+Pause", "Alt_L+Return".
    virtual void key(const std::string& chord) { x_.key(chord); }
    // Enter, which ends the answer and the line.
    void enter();
    std::string await_closing(int lines, const std::string& location, bool prompt);
    // From the title on: the first `count` questions answered, each echo awaited, and the next
    // question awaited when there is one.
    std::string answer(const std::array<std::string, 7>& answers, int count = 7);
    // The window drawn again at the window system's request, the screen unchanged: proof
    // that the program's window has handled every event before. Empty, or the differences.
    virtual std::string await_next_frame() = 0;
    // The full-screen view: the picture doubled, centred on the 1280x1024 monitor, black
    // around it. Empty, or the differences seen last.
    virtual std::string await_full_screen() = 0;
    // Types a letter beyond ASCII as a keyboard of its language would.
    virtual void type_letter(char32_t letter) = 0;

    // Where the page named `name` (as typed: "\" separates folders) lands in drive C, how the
    // location line names it, and that line.
    std::filesystem::path page_file(const std::string& name) const;
    virtual std::string page_location(const std::string& name) const = 0;
    std::string location_line(const std::string& name, bool written) const {
        return program_texts::location_line(page_location(name), written);
    }
    // The entries of drive C that this run made.
    virtual std::vector<std::string> new_files() const = 0;

    // The window's close request, as its close button gives it; Ctrl+Break.
    virtual void close() = 0;
    void ctrl_break() { key("Control_L+Pause"); }
    // The end of the user's session, as the system tells it to the window: its query, then its
    // end. Empty once the window has answered both, or why not (a kind without sessions says
    // so).
    virtual std::string end_session();

    // Waits for the error report, checks its whole text, and answers it as `reply` says; empty,
    // or what went wrong (a kind that cannot give the reply says so).
    virtual std::string answer_box(const program_texts::Report& report, BoxReply reply) = 0;
    // Waits until the error report's box shows, and leaves it unanswered; empty, or what went
    // wrong.
    virtual std::string await_report(const program_texts::Report& report) = 0;
    // Waits until the box shows and has the keyboard: the keys typed next go to it (where the
    // window system does not give a new window the keyboard, a click into it gives it). Empty,
    // or what went wrong.
    virtual std::string focus_report(const program_texts::Report& report) {
        return await_report(report);
    }

    // The clipboard, or the primary selection, as other programs meet them. Makes `text` the
    // selection's, as another program's copy does; empty once the program's window is sure to
    // paste it from there, or why not (a kind without that selection says so).
    virtual std::string set_clipboard(const std::string& text,
                                      SelectionName which = SelectionName::clipboard) = 0;
    // Waits until the selection holds `text` (once the program's copy reached it, say), looking
    // again each time it changes; empty, or what it held last. The window is to show the
    // expected screen.
    virtual std::string await_clipboard(const std::string& text,
                                        SelectionName which = SelectionName::clipboard) = 0;
    // The mouse on the text screen's cells: the left button pressed on one and let go on
    // another, moving through the cells between; a button (1 the left, 2 the middle) clicked
    // on one.
    virtual void drag(CellPoint from, CellPoint to) = 0;
    virtual void click(CellPoint at, int button = 1) = 0;

    // The process's end: its exit code, waited for with the one patience.
    std::optional<int> exit_code() { return program_.wait_exit(); }
    bool running() { return program_.running(); }
    // Waits until `differences` (of what the window shows) is empty, looking again after each
    // event; ends early when the program ends. Empty, or the differences seen last.
    std::string await_shown(const std::function<std::string()>& differences);
    // Waits until `done` holds: tests it, then again after each event that may change what
    // the kind's windows show (their drawing, their coming and going). True once it holds;
    // false at the deadline, or when the program (or its compositor) ended first and `done`
    // still does not hold.
    virtual bool await_until(const std::function<bool()>& done,
                             Clock::time_point deadline = deadline_after()) {
        return x_.await(done, deadline, ends());
    }
    // Whether a window titled `title` shows (a box of the program's, say).
    virtual bool shows_window(const std::string& title) {
        return x_.find_window(title).has_value();
    }
    // The differences between what the window shows now and the expected screen; empty when
    // it shows it.
    virtual std::string differences() = 0;
    // The window's picture at factor 1 as it shows now; empty when there is none to read.
    virtual Image shown() = 0;
    // Whether a cell shows `glyph` in `ink` on black, as the font itself has it (not as the
    // renderer under test draws it): empty, or what the cell shows instead.
    std::string cell_shows(int row, int column, const testing_support::FontGlyph& glyph,
                           std::uint32_t ink);

    // When the program was started, and when its first question was first seen.
    Clock::time_point started() const { return started_; }
    std::optional<Clock::time_point> first_question_seen() const { return first_question_seen_; }

protected:
    // A run on an X server of `width` x `height` started with `server_arguments`, its picture
    // expected at `factor`. Its drive C is `drive_c`, or without one a fresh folder of its own.
    ProgramRun(Kind kind, int width, int height, const std::vector<std::string>& server_arguments,
               int factor, std::optional<std::filesystem::path> drive_c = std::nullopt);
    // Descriptors whose readiness ends every wait: the program's end, a compositor's.
    virtual std::vector<int> ends() { return {program_.exit_fd()}; }
    const std::filesystem::path& scratch() const { return scratch_.path(); }
    // For the kinds whose program has an X window of its own (X11, Wine): the window drawn
    // again after the server blanked it, and its full-screen view on the 1280x1024 monitor.
    std::string await_redrawn(Window window);
    std::string await_window_full_screen(Window window);
    // The X server's selection, for those kinds too; made when first asked for.
    XSelection& x_selection(SelectionName which);
    // For the kinds whose picture is looked for on a copy of the whole output (weston, sway):
    // the differences between `screen` at `place` and the expected screen, `place` found anew
    // when the picture has moved; and the picture at `place`, empty before it was found.
    std::string differences_on(const Image& screen, std::optional<Point>& place) const;
    Image picture_on(const Image& screen, std::optional<Point> place) const;
    // For the kinds whose box the program draws: the first point of the box (in its pixels at
    // factor 1) where a click gives the reply's answer; none when the box has no such button.
    static std::optional<Point> box_button(const console::BoxDialog& dialog, BoxReply reply);

    Kind kind_;
    XServer server_;
    XSession x_;
    TempFolder scratch_;
    std::optional<TempFolder> own_drive_c_;  // Drive C when the run has a folder of its own.
    std::filesystem::path drive_c_;
    int factor_ = 1;
    Child program_;
    Clock::time_point started_;
    std::optional<Clock::time_point> first_question_seen_;
    ExpectedScreen expected_;
    std::optional<XSelection> x_clipboard_;
    std::optional<XSelection> x_primary_;
};

// The glyph the program's fonts draw a character with, read from the fonts the build embedded.
const testing_support::FontGlyph& program_glyph(char32_t character);

// Starts one program kind; throws when its window never came.
std::unique_ptr<ProgramRun> start_program(Kind kind, const RunOptions& options = {});

}  // namespace e2e
