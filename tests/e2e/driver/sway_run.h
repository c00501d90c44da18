// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "console/model/message_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/screen_copy.h"
#include "tests/e2e/driver/sway.h"
#include "tests/e2e/driver/virtual_keyboard.h"
#include "tests/e2e/driver/virtual_pointer.h"

namespace e2e {

// The Linux program under sway of its own, in a fresh folder that is its drive C, all of it
// run as the compositor's user. Keys come from the driver's one virtual keyboard, in the run's
// layout, and the mouse is its one virtual pointer; the clipboard and the primary selection are
// set and read through data control (wl-copy, wl-paste); the screen is sway's output as its screen
// copies show it, each taken once sway has drawn something new; a window's close is sway's own (its
// `kill` command). The window is found anywhere on the output; the output's scale is the run's
// factor. The X server of every run goes unused: nothing of a sway run is on X.
class SwayRun : public ProgramRun {
public:
    explicit SwayRun(const RunOptions& options = {});

    Sway& sway() { return *sway_; }
    // The output as the last screen copy showed it.
    const Image& screen() const { return screen_->screen(); }
    // Where the window's picture was last found on the output.
    std::optional<Point> place() const { return place_; }
    // The program's windows in sway's tree (its main window and its boxes).
    std::vector<nlohmann::json> program_windows();
    // The program's window titled `title`; a node without an "id" when there is none.
    nlohmann::json program_window(const std::string& title);

    void type(const std::string& keys) override;
    void key(const std::string& chord) override;
    bool await_until(const std::function<bool()>& done,
                     Clock::time_point deadline = deadline_after()) override;
    bool shows_window(const std::string& title) override;

    std::string differences() override;
    Image shown() override;
    // The window made full screen and back by sway, as a desktop's own command does: the
    // program draws its picture anew at each size.
    std::string await_next_frame() override;
    std::string await_full_screen() override;
    void type_letter(char32_t letter) override;
    std::string page_location(const std::string& name) const override;
    std::vector<std::string> new_files() const override;
    // sway's close of the main window (its `kill`), which sends xdg_toplevel.close.
    void close() override;
    // Enter or N once sway has given the box the keyboard, a click on one of its buttons, or
    // sway's close of the box.
    std::string answer_box(const program_texts::Report& report, BoxReply reply) override;
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    std::string await_report(const program_texts::Report& report) override;
    // Where the box's picture shows on the output, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

    // wl-copy sets a selection, and wl-paste --watch reads each new one into a file whose
    // arrival is the wait's event; both run as the program's user, on sway's display.
    std::string set_clipboard(const std::string& text,
                              SelectionName which = SelectionName::clipboard) override;
    std::string await_clipboard(const std::string& text,
                                SelectionName which = SelectionName::clipboard) override;
    // The virtual pointer at the cells of the window's picture on the output.
    void drag(CellPoint from, CellPoint to) override;
    void click(CellPoint at, int button = 1) override;

protected:
    std::vector<int> ends() override;

private:
    // Runs a sway command on those of the program's windows that `criteria` names (e.g.
    // "con_id=7"), after every key typed so far; empty, or sway's error.
    std::string command(const std::string& criteria, const std::string& action);
    // The pointer moved to a pixel of the output, or to the middle of a cell of the window's
    // picture.
    void move_pointer(Point pixel);
    void point_at(CellPoint cell);
    // The folder of the compositor's user where the clipboard's texts land, made when first
    // asked for.
    const std::filesystem::path& clipboard_folder();

    // A reader of one selection's each new text, into a file of its own.
    struct Watcher {
        std::filesystem::path file;
        std::unique_ptr<FolderWatch> arrivals;
        Child reader;
    };

    std::optional<Sway> sway_;
    std::optional<VirtualKeyboard> keyboard_;
    std::optional<VirtualPointer> pointer_;
    std::optional<std::filesystem::path> clipboard_folder_;
    std::map<SelectionName, Watcher> watchers_;
    std::optional<ScreenCopy> screen_;
    std::optional<Point> place_;
};

}  // namespace e2e
