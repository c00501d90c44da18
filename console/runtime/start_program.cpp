// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/start_program.h"

#include "console/runtime/console.h"

namespace console {

namespace {

class StartedProgram final : public RunningProgram {
public:
    explicit StartedProgram(Host& host) : thread_(host) {}
    void start(const Program& program) { thread_.start(program); }
    WindowSide& window() override { return thread_.window(); }
    void join() override { thread_.join(); }

private:
    ProgramThread thread_;
};

}  // namespace

std::unique_ptr<RunningProgram> start_program(Host& host, const Program& program) {
    auto started = std::make_unique<StartedProgram>(host);
    started->start(program);
    return started;
}

}  // namespace console
