// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/sway/sway_run.h"

#include <stdexcept>

#include "tests/e2e/driver/data_control.h"
#include "tests/e2e/driver/drawn_box.h"
#include "tests/e2e/driver/screen_copy.h"
#include "tests/e2e/driver/wlr_input.h"

namespace e2e {

namespace {

// The main window's title, as the program names it.
const std::string main_title = "Untitled";

// A title as a sway criterion matches it: the whole of it, its letters as they are.
std::string title_criterion(const std::string& title) {
    std::string pattern = "^";
    for (const char c : title) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        if (c == '"') pattern += '\\';
        pattern += c;
    }
    return "title=\"" + pattern + "$\"";
}

// sway's output through its screen copies; a wait sleeps on the copies' socket and sway's
// window events, and looks again after each.
class SwayScreen : public OutputScreen {
public:
    SwayScreen(int factor, ScreenCopy& copy, SwayIpc& window_events)
        : OutputScreen(factor), copy_(copy), window_events_(window_events) {}

    const Image& capture() override { return copy_.screen(); }

    bool await(const std::function<bool()>& done, Clock::time_point deadline,
               const std::vector<int>& ends) override {
        std::vector<int> fds = {copy_.fd(), window_events_.fd()};
        fds.insert(fds.end(), ends.begin(), ends.end());
        for (;;) {
            // One look for each new copy of the screen, or change of the windows.
            copy_.take();
            window_events_.drain();
            if (done()) return true;
            for (const int fd : ends)
                if (readable_now(fd)) return done();
            if (!wait_readable(fds, deadline) && Clock::now() >= deadline) return done();
        }
    }

private:
    ScreenCopy& copy_;
    SwayIpc& window_events_;
};

}  // namespace

// sway of the run's own, the driver's keyboard, pointer and screen copies on it, data control,
// and sway's own frames and commands.
class SwayDesktop : public Desktop, public Frame {
public:
    explicit SwayDesktop(const RunSetup& setup) : user_(setup.user) {
        sway_.emplace(SwayOptions{.scale = setup.options.factor});
        const std::vector<std::string> environment = sway_->client_environment();
        try {
            input_.emplace(WLR_VIRTUAL_KEYBOARD, WLR_VIRTUAL_POINTER,
                           setup.options.layout.empty() ? "us" : setup.options.layout, user_,
                           environment, sway_->runtime() / "keymap.xkb", setup.scratch,
                           [this]() -> const Image& { return copy_->screen(); });
            copy_.emplace(as_user(user_, {WLR_SCREENCOPY}), environment,
                          setup.scratch / "screen.log");
            copy_->first();
        } catch (const std::runtime_error& error) {
            // Say what the helpers and sway said (nobody may not reach a build tree, say).
            const auto log = [&](const char* name) { return read_file(setup.scratch / name); };
            throw std::runtime_error(
                std::string(error.what()) + "; the keyboard: " + log("keyboard.log") +
                "; the pointer: " + log("pointer.log") + "; the screen: " + log("screen.log") +
                "; sway: " + sway_->log());
        }
        screen_.emplace(setup.options.factor, *copy_, sway_->window_events());
        clipboard_.emplace(user_, environment, sway_->runtime() / "clipboard", setup.scratch);
        box_.emplace(*this);
    }

    Sway& sway() { return *sway_; }
    SwayScreen& output() { return *screen_; }

    Screen& screen() override { return *screen_; }
    Input& input() override { return *input_; }
    Clipboard& clipboard() override { return *clipboard_; }
    Frame& frame() override { return *this; }
    std::vector<std::string> environment() const override { return sway_->client_environment(); }
    std::vector<int> ends() override {
        std::vector<int> fds = input_->ends();
        fds.push_back(sway_->process().exit_fd());
        fds.push_back(copy_->process().exit_fd());
        return fds;
    }

    // The program's windows in sway's tree, and its window titled `title` (a node without an
    // "id" when there is none).
    std::vector<nlohmann::json> program_windows(ProgramRun& run) {
        std::vector<nlohmann::json> windows;
        for (nlohmann::json& window : windows_of(sway_->ipc().tree()))
            if (window.value("pid", -1) == run.process().pid())
                windows.push_back(std::move(window));
        return windows;
    }
    nlohmann::json program_window(const std::string& title, ProgramRun& run) {
        for (nlohmann::json& window : program_windows(run))
            if (window.value("name", "") == title) return window;
        return nlohmann::json::object();
    }
    // Runs a sway command on those of the program's windows that `criteria` names (e.g.
    // "con_id=7"), after every key typed so far; empty, or sway's error.
    std::string command(const std::string& criteria, const std::string& action, ProgramRun& run) {
        input_->sync();
        return sway_->ipc().command("[pid=" + std::to_string(run.process().pid()) + " " + criteria +
                                    "] " + action);
    }

    // sway's close of the main window (its `kill`), which sends xdg_toplevel.close.
    void close(ProgramRun& run) override {
        if (std::string error = command(title_criterion(main_title), "kill", run); !error.empty())
            throw std::runtime_error("sway did not close the window: " + error);
    }
    // The window made full screen and back by sway, as a desktop's own command does: the
    // program draws its picture anew at each size. A pointer over sway's own frame tells the
    // program nothing.
    std::string redraw(ProgramRun& run) override {
        if (std::string error = command(title_criterion(main_title), "fullscreen enable", run);
            !error.empty())
            return "sway refused full screen: " + error;
        if (std::string full = run.await_full_screen(); !full.empty())
            return "in full screen: " + full;
        if (std::string error = command(title_criterion(main_title), "fullscreen disable", run);
            !error.empty())
            return "sway refused to leave full screen: " + error;
        return {};
    }
    std::string await_report(const program_texts::Report& report, ProgramRun& run) override {
        if (!box_->await(box_of(report), run))
            return "no box titled \"" + report.title() +
                   "\" showed its text; stderr: " + run.errors();
        return {};
    }
    std::string answer_box(const program_texts::Report& report, BoxReply reply,
                           ProgramRun& run) override {
        return box_->answer(box_of(report), reply, run);
    }
    bool shows_report(const program_texts::Report& report, ProgramRun& run) override {
        return program_window(report.title(), run).contains("id");
    }

    // The box in sway's frame: its window is the program's of its title in sway's tree (a box
    // answered a moment ago may be titled alike, but is gone from the tree by the time the next
    // box shows), which sway gives the keyboard and closes with its `kill`.
    class Box : public DrawnBox {
    public:
        explicit Box(SwayDesktop& desktop)
            : DrawnBox(*desktop.screen_, *desktop.input_, false), desktop_(desktop) {}

    protected:
        std::string find_window(const console::MessageBox& box, ProgramRun& run) override {
            nlohmann::json window;
            if (!run.await_until([&] {
                    return (window = desktop_.program_window(box.title, run)).contains("id");
                }))
                return "sway has no window titled \"" + box.title + "\"";
            id_ = window["id"];
            return {};
        }
        std::string focus(const console::MessageBox& box, Point, ProgramRun& run) override {
            // sway gives a new window the keyboard.
            if (!run.await_until([&] { return there(run).value("focused", false); }))
                return "sway never gave the box \"" + box.title + "\" the keyboard";
            return {};
        }
        std::string close_window(const console::MessageBox&, Point, ProgramRun& run) override {
            if (std::string error = desktop_.command("con_id=" + std::to_string(id_), "kill", run);
                !error.empty())
                return "sway did not close the box: " + error;
            return {};
        }
        bool await_gone(const console::MessageBox&, Point, ProgramRun& run) override {
            return run.await_until([&] { return !there(run).contains("id"); });
        }

    private:
        nlohmann::json there(ProgramRun& run) {
            for (const nlohmann::json& w : desktop_.program_windows(run))
                if (w.value("id", -1) == id_) return w;
            return nlohmann::json::object();
        }

        SwayDesktop& desktop_;
        int id_ = -1;
    };
    Box& box() { return *box_; }

private:
    RunUser user_;
    std::optional<Sway> sway_;
    std::optional<WlrInput> input_;
    std::optional<ScreenCopy> copy_;
    std::optional<SwayScreen> screen_;
    std::optional<DataControlClipboard> clipboard_;
    std::optional<Box> box_;
};

extern const Kind sway_kind{
    .name = "Sway",
    .program = Program::linux_program,
    .needs = {.commands = {"sway", "wl-copy", "wl-paste", "setpriv"},
              .packages = E2E_KIND_PACKAGES},
    .user = RunUser::unprivileged,
    .has = {.primary_selection = true, .reader = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<SwayRun>(options);
    },
};

SwayRun::SwayRun(const RunOptions& options)
    : ProgramRun(sway_kind, options,
                 [](const RunSetup& setup) { return std::make_unique<SwayDesktop>(setup); }) {}

SwayDesktop& SwayRun::sway_desktop() {
    return static_cast<SwayDesktop&>(desktop());
}

Sway& SwayRun::sway() {
    return sway_desktop().sway();
}

const Image& SwayRun::screen() {
    return sway_desktop().output().capture();
}

std::optional<Point> SwayRun::place() {
    return sway_desktop().output().last_place();
}

std::vector<nlohmann::json> SwayRun::program_windows() {
    return sway_desktop().program_windows(*this);
}

nlohmann::json SwayRun::program_window(const std::string& title) {
    return sway_desktop().program_window(title, *this);
}

std::string SwayRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    return sway_desktop().box().answer(box, reply, *this);
}

std::optional<Point> SwayRun::await_box(const console::MessageBox& box) {
    return sway_desktop().box().await(box, *this);
}

}  // namespace e2e
