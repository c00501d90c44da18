// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The table of the driver's kinds. Each kind is one file, its run (tests/e2e/KIND/KIND_run.cpp),
// which defines the kind's entry, `extern const Kind KIND_kind{...}`: its name, what it needs
// to run here, the user it runs the program as, what its window system has, and how a run of it
// starts. The test programs' tables name the kinds they run (e2e_kind in
// tests/e2e/CMakeLists.txt writes them), and the scenarios every kind passes are instantiated
// for the kinds of the table that have what they need.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/driver/users.h"

namespace e2e {

class ProgramRun;
struct RunOptions;

// The program a kind runs: the Linux one, or the Windows one under Wine.
enum class Program { linux_program, windows_program };

// What a kind's window system has, which some scenarios need.
struct Has {
    bool primary_selection = false;  // A selection that a drag makes and the middle button pastes.
    bool session_end = false;        // A session whose end the window is told of (a log-off).
    bool reader = false;             // The program's view for screen readers, read over AT-SPI.
    bool own_bar = false;            // The program draws its window's title bar itself.
    // The desktop's own screen reader, Orca, runs beside the program, in the desktop's X server.
    bool desktop_reader = false;
};

// What a kind needs on this machine.
struct Needs {
    // The commands it runs, looked for on the PATH; the Debian packages that bring those of
    // them that are the kind's own (its CMake call's, E2E_KIND_PACKAGES).
    std::vector<std::string> commands{};
    std::string packages{};
    // A session bus of the run's own, there before the kind's desktop starts.
    bool session_bus = false;
    // Anything else it needs: why it cannot run here, or empty.
    std::function<std::string()> also{};
};

struct Kind {
    std::string name;  // The end of its scenarios' names: "X11", "Weston", "Sway", "Wine".
    Program program;
    Needs needs;
    RunUser user;
    Has has;
    std::function<std::unique_ptr<ProgramRun>(const RunOptions& options)> start;

    // Why the kind cannot run here; empty when it can.
    std::string missing() const;
};

// The kinds that this test program runs, in its table's order.
const std::vector<const Kind*>& kinds();
// Those that run `program` and have everything `wanted` names.
std::vector<Kind> kinds_with(Program program, Has wanted = {});

void PrintTo(const Kind& kind, std::ostream* out);

}  // namespace e2e
