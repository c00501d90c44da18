// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/mutter/mutter_run.h"

#include <optional>
#include <stdexcept>

#include "tests/e2e/driver/copied_screen.h"
#include "tests/e2e/driver/own_bar.h"
#include "tests/e2e/driver/seat_input.h"
#include "tests/e2e/driver/session_bus.h"
#include "tests/e2e/mutter/mutter_remote.h"

namespace e2e {

// mutter of the run's own on the run's session bus, the driver's remote-desktop session there,
// its screen cast read through PipeWire, and the program's own frame.
class MutterDesktop : public Desktop {
public:
    explicit MutterDesktop(const RunSetup& setup) {
        if (!setup.bus) throw std::logic_error("mutter's run has no session bus");
        mutter_.emplace(*setup.bus, setup.options.layout, setup.options.factor);
        std::vector<std::string> environment = mutter_->client_environment();
        const std::vector<std::string> bus = setup.bus->environment();
        environment.insert(environment.end(), bus.begin(), bus.end());
        const auto log = [&](const char* name) { return read_file(setup.scratch / name); };
        try {
            remote_.emplace(environment, setup.scratch / "remote.log", mutter_ends());
            copy_.emplace(std::vector<std::string>{PIPEWIRE_SCREEN}, environment,
                          setup.scratch / "screen.log",
                          std::vector<std::string>{std::to_string(remote_->node())});
            copy_->first();
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(
                std::string(error.what()) + "; the remote: " + log("remote.log") +
                "; the screen: " + log("screen.log") + "; mutter: " + mutter_->log());
        }
        screen_.emplace(setup.options.factor, *copy_);
        input_.emplace(setup.options.layout.empty() ? "us" : setup.options.layout, remote_->link(),
                       [this]() -> const Image& { return copy_->screen(); });
        frame_.emplace(*screen_, *input_);
    }

    Mutter& mutter() { return *mutter_; }
    CopiedScreen& output() { return *screen_; }
    OwnBarFrame& own_frame() { return *frame_; }

    Screen& screen() override { return *screen_; }
    Input& input() override { return *input_; }
    Clipboard& clipboard() override { return *remote_; }
    Frame& frame() override { return *frame_; }
    OwnBarFrame* own_bar() override { return &*frame_; }
    std::vector<std::string> environment() const override { return mutter_->client_environment(); }
    std::vector<int> ends() override {
        std::vector<int> fds = mutter_ends();
        fds.push_back(remote_->link().process().exit_fd());
        fds.push_back(copy_->process().exit_fd());
        return fds;
    }

private:
    std::vector<int> mutter_ends() {
        return {mutter_->process().exit_fd(), mutter_->pipewire().exit_fd()};
    }

    std::optional<Mutter> mutter_;
    std::optional<MutterRemote> remote_;
    std::optional<ScreenCopy> copy_;
    std::optional<CopiedScreen> screen_;
    std::optional<SeatInput> input_;
    std::optional<OwnBarFrame> frame_;
};

extern const Kind mutter_kind{
    .name = "Mutter",
    .program = Program::linux_program,
    .needs = {.commands = {"mutter", "pipewire"},
              .packages = E2E_KIND_PACKAGES,
              .session_bus = true},
    .user = RunUser::test,
    .has = {.reader = true, .own_bar = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<MutterRun>(options);
    },
};

MutterRun::MutterRun(const RunOptions& options)
    : ProgramRun(mutter_kind, options,
                 [](const RunSetup& setup) { return std::make_unique<MutterDesktop>(setup); }) {}

MutterDesktop& MutterRun::mutter_desktop() {
    return static_cast<MutterDesktop&>(desktop());
}

Mutter& MutterRun::mutter() {
    return mutter_desktop().mutter();
}

OutputScreen& MutterRun::output() {
    return mutter_desktop().output();
}

OwnBarFrame& MutterRun::own_frame() {
    return mutter_desktop().own_frame();
}

}  // namespace e2e
