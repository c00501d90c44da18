// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/kwin/kwin_run.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/driver/copied_screen.h"
#include "tests/e2e/driver/data_control.h"
#include "tests/e2e/driver/drawn_box.h"
#include "tests/e2e/driver/seat_input.h"
#include "tests/e2e/driver/session_bus.h"

namespace e2e {

namespace {

// The main window's title, as the program names it.
const std::string main_title = "Untitled";

// A title as the script wrote it: percent-encoded UTF-8.
std::string percent_decoded(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

// A script's statement for kwin's window of that id: `client` is the window there.
std::string for_window(const std::string& id, const std::string& statement) {
    return "workspace.clientList().forEach(function (client) {\n"
           "    if (String(client.internalId) == \"" +
           id + "\") { " + statement + " }\n});\n";
}

}  // namespace

std::vector<KwinWindow> kwin_windows(const std::string& notes) {
    std::vector<KwinWindow> windows;
    std::istringstream lines(notes);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what, title;
        KwinWindow window;
        int active = 0, full_screen = 0, minimized = 0, no_border = 0;
        Area& f = window.frame;
        Area& s = window.surface;
        if (!(words >> what >> window.id >> window.pid >> active >> full_screen >> minimized >>
              no_border >> f.x >> f.y >> f.width >> f.height >> s.x >> s.y >> s.width >>
              s.height) ||
            what != "window")
            continue;
        words >> title;
        window.active = active;
        window.full_screen = full_screen;
        window.minimized = minimized;
        window.no_border = no_border;
        window.title = percent_decoded(title);
        windows.push_back(std::move(window));
    }
    return windows;
}

// kwin of the run's own on the run's session bus, the driver's fake input and screenshots there,
// data control, and kwin's own frames and scripting.
class KwinDesktop : public Desktop, public Frame {
public:
    KwinDesktop(const RunSetup& setup, double scale) : factor_(setup.options.factor) {
        if (!setup.bus) throw std::logic_error("kwin's run has no session bus");
        const std::string layout = setup.options.layout.empty() ? "us" : setup.options.layout;
        kwin_.emplace(*setup.bus, KwinOptions{.scale = scale, .layout = layout});
        std::vector<std::string> environment = kwin_->client_environment();
        const std::vector<std::string> bus = setup.bus->environment();
        environment.insert(environment.end(), bus.begin(), bus.end());
        const auto log = [&](const char* name) { return read_file(setup.scratch / name); };
        try {
            remote_.emplace(std::vector<std::string>{KWIN_REMOTE}, environment,
                            setup.scratch / "remote.log");
            if (remote_->answer(deadline_after(), {kwin_->process().exit_fd()}) != "ready")
                throw std::runtime_error("kwin's seat never had the driver's fake input");
            copy_.emplace(std::vector<std::string>{KWIN_SCREEN}, environment,
                          setup.scratch / "screen.log",
                          std::vector<std::string>{(setup.scratch / "events.js").string()});
            copy_->first();
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(
                std::string(error.what()) + "; the remote: " + log("remote.log") +
                "; the screen: " + log("screen.log") + "; kwin: " + kwin_->log());
        }
        screen_.emplace(factor_, *copy_);
        input_.emplace(layout, *remote_, [this]() -> const Image& { return copy_->screen(); });
        clipboard_.emplace(setup.user, environment, setup.scratch / "clipboard", setup.scratch);
        box_.emplace(*this);
    }

    Kwin& kwin() { return *kwin_; }
    CopiedScreen& output() { return *screen_; }

    Screen& screen() override { return *screen_; }
    Input& input() override { return *input_; }
    Clipboard& clipboard() override { return *clipboard_; }
    Frame& frame() override { return *this; }
    std::vector<std::string> environment() const override { return kwin_->client_environment(); }
    std::vector<int> ends() override {
        return {kwin_->process().exit_fd(), remote_->process().exit_fd(),
                copy_->process().exit_fd()};
    }

    std::vector<KwinWindow> program_windows(ProgramRun& run) {
        std::vector<KwinWindow> windows;
        for (KwinWindow& window : kwin_windows(copy_->notes()))
            if (window.pid == run.process().pid()) windows.push_back(std::move(window));
        return windows;
    }
    std::optional<KwinWindow> program_window(const std::string& title, ProgramRun& run) {
        for (KwinWindow& window : program_windows(run))
            if (window.title == title) return window;
        return std::nullopt;
    }
    // Runs a statement of kwin's scripting on the program's window titled `title` (`client`
    // there), after every key typed so far; empty, or why not.
    std::string command(const std::string& title, const std::string& statement, ProgramRun& run) {
        std::optional<KwinWindow> window;
        if (!run.await_until([&] { return (window = program_window(title, run)).has_value(); }))
            return "kwin has no window titled \"" + title + "\"";
        return command_on(window->id, statement);
    }
    std::string command_on(const std::string& id, const std::string& statement) {
        input_->sync();
        kwin_->run_script(for_window(id, statement));
        return {};
    }

    // kwin's close of the main window, as its frame's close button does.
    void close(ProgramRun& run) override {
        if (std::string error = command(main_title, "client.closeWindow();", run); !error.empty())
            throw std::runtime_error("kwin did not close the window: " + error);
    }
    // The window made full screen and back by kwin, as a desktop's own command does: the program
    // draws its picture anew at each size. A pointer over kwin's own frame tells the program
    // nothing.
    std::string redraw(ProgramRun& run) override {
        if (std::string error = command(main_title, "client.fullScreen = true;", run);
            !error.empty())
            return error;
        if (std::string full = run.await_full_screen(); !full.empty())
            return "in full screen: " + full;
        return command(main_title, "client.fullScreen = false;", run);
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
        return program_window(report.title(), run).has_value();
    }

    // The box in kwin's frame: its window is the program's of its title in kwin's list, which
    // kwin gives the keyboard and closes with its frame's close.
    class Box : public DrawnBox {
    public:
        explicit Box(KwinDesktop& desktop)
            : DrawnBox(*desktop.screen_, *desktop.input_, false), desktop_(desktop) {}

    protected:
        std::string find_window(const console::MessageBox& box, ProgramRun& run) override {
            std::optional<KwinWindow> window;
            if (!run.await_until(
                    [&] { return (window = desktop_.program_window(box.title, run)).has_value(); }))
                return "kwin has no window titled \"" + box.title + "\"";
            id_ = window->id;
            return {};
        }
        std::string focus(const console::MessageBox& box, Point, ProgramRun& run) override {
            // kwin gives a new window the keyboard.
            if (!run.await_until([&] {
                    const std::optional<KwinWindow> window = there(run);
                    return window && window->active;
                }))
                return "kwin never gave the box \"" + box.title + "\" the keyboard";
            return {};
        }
        std::string close_window(const console::MessageBox&, Point, ProgramRun&) override {
            return desktop_.command_on(id_, "client.closeWindow();");
        }
        bool await_gone(const console::MessageBox&, Point, ProgramRun& run) override {
            // Not ended by the program's end: a No ends it, and kwin tells of the box's end only
            // after that.
            return screen_.await([&] { return !there(run); }, deadline_after(), {});
        }

    private:
        std::optional<KwinWindow> there(ProgramRun& run) {
            for (KwinWindow& w : desktop_.program_windows(run))
                if (w.id == id_) return w;
            return std::nullopt;
        }

        KwinDesktop& desktop_;
        std::string id_;
    };
    Box& box() { return *box_; }

private:
    int factor_;
    std::optional<Kwin> kwin_;
    std::optional<HelperLink> remote_;
    std::optional<ScreenCopy> copy_;
    std::optional<CopiedScreen> screen_;
    std::optional<SeatInput> input_;
    std::optional<DataControlClipboard> clipboard_;
    std::optional<Box> box_;
};

extern const Kind kwin_kind{
    .name = "KWin",
    .program = Program::linux_program,
    .needs = {.commands = {"kwin_wayland", "wl-copy", "wl-paste"},
              .packages = E2E_KIND_PACKAGES,
              .session_bus = true},
    .user = RunUser::test,
    .has = {.reader = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<KwinRun>(options);
    },
};

KwinRun::KwinRun(const RunOptions& options) : KwinRun(options, options.factor) {}

KwinRun::KwinRun(const RunOptions& options, double scale)
    : ProgramRun(kwin_kind, options, [scale](const RunSetup& setup) {
          return std::make_unique<KwinDesktop>(setup, scale);
      }) {}

KwinDesktop& KwinRun::kwin_desktop() {
    return static_cast<KwinDesktop&>(desktop());
}

Kwin& KwinRun::kwin() {
    return kwin_desktop().kwin();
}

OutputScreen& KwinRun::output() {
    return kwin_desktop().output();
}

std::vector<KwinWindow> KwinRun::program_windows() {
    return kwin_desktop().program_windows(*this);
}

std::optional<KwinWindow> KwinRun::program_window(const std::string& title) {
    return kwin_desktop().program_window(title, *this);
}

std::string KwinRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    return kwin_desktop().box().answer(box, reply, *this);
}

std::optional<Point> KwinRun::await_box(const console::MessageBox& box) {
    return kwin_desktop().box().await(box, *this);
}

}  // namespace e2e
