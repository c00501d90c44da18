// SPDX-License-Identifier: GPL-2.0-or-later
// The program and its compositor coming and going: a compositor without a seat, and one that
// goes away while the program runs.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/weston/weston_run.h"

namespace e2e {
namespace {

// Waits until `done` holds for the program's standard error, looking again each time the
// program writes to it.
bool wait_for_trace(const std::filesystem::path& folder, const std::function<bool()>& done,
                    Child& program) {
    FolderWatch written(folder, true);
    const auto deadline = deadline_after();
    while (!done()) {
        if (!program.running() || !wait_readable({written.fd(), program.exit_fd()}, deadline))
            return done();
        written.drain();
    }
    return true;
}

TEST(WaylandSession, WithoutASeatTheWindowIsShownAndSigtermEndsTheProgramWithZero) {
    // Given a compositor with no seat at all: no keyboard, no pointer
    WestonOptions headless;
    headless.seat = false;
    Weston compositor("", headless);
    TempFolder drive_c, scratch;

    // When the program starts there, its protocol traced to standard error
    std::vector<std::string> environment = compositor.client_environment();
    environment.push_back("WAYLAND_DEBUG=client");
    Child program({program_path().string()}, environment, drive_c.path(),
                  scratch.path() / "stderr");

    // Then it commits its window's first picture (a buffer attached to its surface, which the
    // compositor configured) and goes on waiting
    const auto committed = [&] {
        const std::string trace = read_file(scratch.path() / "stderr");
        const std::size_t configured = trace.find("xdg_surface@");
        const std::size_t attached = trace.find(".attach(wl_buffer@");
        return configured != std::string::npos && attached != std::string::npos &&
               trace.find(".commit()", attached) != std::string::npos;
    };
    // The trace grows as the program talks: each line written is an event of the folder.
    ASSERT_TRUE(wait_for_trace(scratch.path(), committed, program))
        << read_file(scratch.path() / "stderr").substr(0, 4000);
    EXPECT_TRUE(program.running());
    // titled "Untitled", named by the desktop entry's id, so that the desktop links the window
    // to its menu entry
    const std::string trace = read_file(scratch.path() / "stderr");
    EXPECT_NE(std::string::npos, trace.find(".set_title(\"Untitled\")"));
    EXPECT_NE(std::string::npos, trace.find(".set_app_id(\"" PACKAGE_ID "\")"));
    // and SIGTERM ends it as a close request does, with 0
    ::kill(program.pid(), SIGTERM);
    EXPECT_EQ(0, program.wait_exit());
    EXPECT_EQ(std::vector<std::string>{}, entries(drive_c.path()));
}

TEST(WaylandSession, ACompositorThatGoesAwayIsACloseRequestWithOneLineOnStandardError) {
    // Given the first question under a compositor
    WestonRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Jo"));

    // When the compositor ends
    run.weston().process().terminate();

    // Then the program ends with 0, creates no page, and says why in one line
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, run.new_files());
    const std::string errors = run.errors();
    EXPECT_NE(std::string::npos, errors.find("Wayland compositor")) << errors;
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
}

}  // namespace
}  // namespace e2e
