// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/x11/x11_run.h"

#include "tests/e2e/driver/box_text.h"

namespace e2e {

namespace {

std::vector<std::string> server_arguments(const RunOptions& options) {
    if (options.shared_memory) return {};
    return {"-extension", "MIT-SHM"};
}

// The factor that the desktop's Xft.dpi asks for: the largest whole one not above it.
int factor_of(const std::string& resources) {
    const auto at = resources.find("Xft.dpi:");
    if (at == std::string::npos) return 1;
    const int dpi = std::stoi(resources.substr(resources.find_first_not_of(" \t", at + 8)));
    return std::max(1, dpi / 96);
}

// The X server with the desktop's settings before the program starts: a window manager, a
// layout, resources. The program's box is its own X window, answered as the box's helper
// does it (box_text.h).
class X11Desktop : public XDesktop {
public:
    explicit X11Desktop(const RunSetup& setup)
        : XDesktop(1280, 1024, server_arguments(setup.options), factor_of(setup.options.resources),
                   setup.options.focus_window, setup.scratch),
          options_(setup.options) {
        if (options_.window_manager) server().start_window_manager();
        if (!options_.layout.empty()) server().set_layout(options_.layout);
        if (!options_.resources.empty()) server().set_resources(options_.resources);
    }

    std::vector<std::string> command() const override {
        const std::string program =
            options_.program.empty() ? program_path().string() : options_.program.string();
        // The shell removes its own working folder, then becomes the program in it.
        if (options_.start_folder_removed)
            return {"/bin/sh", "-c", "rmdir \"$PWD\" && exec \"$0\"", program};
        return {program};
    }

    // Only this X server: no Wayland, no window system chosen from outside and no session bus
    // of the desktop the tests run in, unless the test's own environment names them.
    std::vector<std::string> environment() const override {
        return {"DISPLAY=" + server().display(),
                "WAYLAND_DISPLAY",
                "WAYLAND_SOCKET",
                "PERSONAL_PAGE_WINDOW_SYSTEM",
                "DBUS_SESSION_BUS_ADDRESS",
                "AT_SPI_BUS_ADDRESS",
                "XDG_RUNTIME_DIR"};
    }
    std::string x_display() const override { return server().display(); }

    // Keys, a click on either button, or a close request to the box's window.
    std::string answer_box(const program_texts::Report& report, BoxReply reply,
                           ProgramRun& run) override {
        return e2e::answer_box(x(), report.title(), report.lines(), reply, factor(), run.ends());
    }

private:
    RunOptions options_;
};

}  // namespace

extern const Kind x11_kind{
    .name = "X11",
    .program = Program::linux_program,
    .needs = {.commands = {"Xvfb", "xclip", "setxkbmap", "openbox"}, .packages = E2E_KIND_PACKAGES},
    .user = RunUser::test,
    .has = {.primary_selection = true, .reader = true, .desktop_reader = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<X11Run>(options);
    },
};

X11Run::X11Run(const RunOptions& options)
    : ProgramRun(x11_kind, options,
                 [](const RunSetup& setup) { return std::make_unique<X11Desktop>(setup); }) {}

}  // namespace e2e
