// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/message_box.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/screen_copy.h"
#include "tests/e2e/driver/sway.h"
#include "tests/e2e/driver/virtual_keyboard.h"

namespace e2e {

// The Linux program under sway of its own, in a fresh folder that is its drive C, all of it
// run as the compositor's user. Keys come from the driver's one virtual keyboard, in the run's
// layout; the screen is sway's output as its screen copies show it, each taken once sway has
// drawn something new; a window's close is sway's own (its `kill` command). The window is found
// anywhere on the output; the output's scale is the run's factor. The X server of every run
// goes unused: nothing of a sway run is on X.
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
    // Enter or N once sway has given the box the keyboard, or sway's close of the box; there
    // is no pointer to click with.
    std::string answer_box(const program_texts::Report& report, BoxReply reply) override;
    std::string answer_box(const console::MessageBox& box, BoxReply reply);
    // Where the box's picture shows on the output, once it does.
    std::optional<Point> await_box(const console::MessageBox& box);

protected:
    std::vector<int> ends() override;

private:
    // Runs a sway command on those of the program's windows that `criteria` names (e.g.
    // "con_id=7"), after every key typed so far; empty, or sway's error.
    std::string command(const std::string& criteria, const std::string& action);

    std::optional<Sway> sway_;
    std::optional<VirtualKeyboard> keyboard_;
    std::optional<ScreenCopy> screen_;
    std::optional<Point> place_;
};

}  // namespace e2e
