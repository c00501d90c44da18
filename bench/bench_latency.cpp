// SPDX-License-Identifier: GPL-2.0-or-later
// Responsiveness and footprint of the program beside xterm and the floor client (the least an
// X client can do to echo a key), in one X server of its own: key-to-pixels latency, start-up
// to the first frame, idle CPU and peak resident memory.
#include <X11/keysym.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "bench/report.h"
#include "bench/runner.h"

namespace {

using namespace std::chrono_literals;
using bench::Figures;
using bench::Subject;

constexpr int starts_each = 9;

// What each subject types: seven lines (ours its seven answers), in turns of a few keys
// before the next subject takes its turn, so that whatever else the machine does weighs on
// all of them alike. The turns go round the paces, each subject's turn at the same pace.
struct Plan {
    std::size_t line_length = 0;
    std::size_t strokes_a_turn = 0;
    std::vector<bench::Pace> paces;
};

// A person's pace, whose figures the goals judge, and a burst beside it: 224 keys each.
Plan usual_plan() {
    return {64, 32, {bench::person_pace(), bench::burst_pace()}};
}

// The pauses between keys from a burst's to a slow typist's, 112 keys each; no start-ups and
// no idle periods.
Plan sweep_plan() {
    using namespace std::chrono_literals;
    const auto steady = [](const char* name, std::chrono::milliseconds pause) {
        return bench::Pace{name, pause, {}};
    };
    return {80,
            16,
            {steady("3 ms", 3ms), steady("10 ms", 10ms), steady("30 ms", 30ms),
             bench::person_pace(), steady("150 ms", 150ms)}};
}

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Fresh processes started one after the other, the subjects taking turns.
std::vector<bench::Summary> time_start_ups(e2e::XSession& x, const std::string& display,
                                           const std::vector<const Subject*>& subjects) {
    std::vector<std::vector<double>> times(subjects.size());
    for (int n = 0; n < starts_each; ++n) {
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            e2e::TempFolder folder;
            if (auto started = bench::start(x, display, *subjects[s], folder.path()))
                times[s].push_back(started->first_frame_ms);
            // The process is killed here.
        }
        // Give the server a moment to drop the windows.
        std::this_thread::sleep_for(100ms);
    }
    std::vector<bench::Summary> summaries;
    for (const auto& each : times) summaries.push_back(bench::summarise(each));
    return summaries;
}

// One subject's run while the others run beside it.
struct Running {
    const Subject* subject = nullptr;
    std::optional<bench::Started> started;
    std::unique_ptr<e2e::DamageWatch> damage;
    std::vector<bench::Typing> typing;  // One for each pace of the plan.
    std::size_t line = 0;
    std::size_t stroke = 0;
    bool done = false;
};

// Types the subject's next turn of strokes at the plan's pace `pace`; false when it has
// nothing left to type.
bool take_turn(e2e::XSession& x, Running& run, const Plan& plan, std::size_t pace) {
    if (run.done) return false;
    const auto& lines = run.subject->plan;
    const bench::Line& line = lines[run.line];
    const std::size_t last = std::min(run.stroke + plan.strokes_a_turn, line.strokes.size());
    // Without a window manager the keyboard goes where it is sent.
    x.focus(run.started->window);
    if (!bench::type_strokes(x, run.started->window, line, run.stroke, last, *run.damage,
                             plan.paces[pace], run.typing[pace])) {
        run.done = true;
        return false;
    }
    run.stroke = last;
    if (run.stroke == line.strokes.size()) {
        run.stroke = 0;
        run.done = ++run.line == lines.size();
    }
    return true;
}

// All subjects at once in the same server, so that whatever else the machine does weighs on
// each alike: their idle periods are the same seconds, and their keys take turns. A sweep
// only types.
std::array<Figures, 3> run_side_by_side(e2e::XSession& x, const std::string& display,
                                        const std::array<const Subject*, 3>& subjects,
                                        const Plan& plan, bool sweep) {
    std::array<Figures, 3> figures;
    std::array<Running, 3> runs;
    std::array<e2e::TempFolder, 3> folders;
    e2e::TempFolder scratch;
    // A measuring build leaves its marks here when it ends; another build ignores the name.
    const auto marks = scratch.path() / "marks";
    // Side by side, not overlapping: a capture of a covered window shows what covers it.
    const std::array<std::pair<int, int>, 3> places = {{{0, 0}, {660, 0}, {0, 440}}};
    for (std::size_t s = 0; s < runs.size(); ++s) {
        runs[s].subject = subjects[s];
        runs[s].typing.resize(plan.paces.size());
        std::vector<std::string> environment;
        if (s == 0) environment.push_back("LATENCY_PROBE_FILE=" + marks.string());
        runs[s].started = bench::start(x, display, *subjects[s], folders[s].path(), environment);
        if (!runs[s].started)
            throw std::runtime_error(subjects[s]->label + " showed no first frame");
        XMoveWindow(x.display(), runs[s].started->window, places[s].first, places[s].second);
    }
    XSync(x.display(), False);
    std::vector<pid_t> pids;
    for (const Running& run : runs) pids.push_back(run.started->process.pid());
    // The title stays for a second; then the first question waits with its cursor blinking.
    const bench::Line& first = subjects[0]->plan.front();
    if (!bench::wait_for_ink(x, runs[0].started->window, first.ready_row, first.ready_column, 10s))
        throw std::runtime_error("the program asked no question");
    std::this_thread::sleep_for(300ms);
    if (!sweep) {
        say("idle at the first question...");
        const auto used = bench::idle(pids, bench::idle_period);
        for (std::size_t s = 0; s < runs.size(); ++s) figures[s].idle_question = used[s];
    }

    say("typing...");
    for (Running& run : runs)
        run.damage = std::make_unique<e2e::DamageWatch>(x.display(), run.started->window);
    bool typed = true;
    for (std::size_t turn = 0; typed; ++turn) {
        typed = false;
        for (Running& run : runs)
            typed = take_turn(x, run, plan, turn % plan.paces.size()) || typed;
    }
    x.focus(runs[0].started->window);
    for (std::size_t s = 0; s < runs.size(); ++s) {
        for (const bench::Typing& typing : runs[s].typing) {
            figures[s].latency.push_back(bench::summarise(typing.samples_ms));
            figures[s].missed += typing.missed;
            figures[s].mismatch += typing.mismatch;
            figures[s].stalled = figures[s].stalled || typing.stalled;
        }
    }

    // The page, the closing lines (about 5 s of pauses), then the prompt on row 25.
    if (!sweep && !figures[0].stalled &&
        bench::wait_for_ink(x, runs[0].started->window, 25, 1, 15s)) {
        std::this_thread::sleep_for(300ms);
        say("idle at the end prompt...");
        const auto used = bench::idle(pids, bench::idle_period);
        for (std::size_t s = 0; s < runs.size(); ++s) figures[s].idle_end = used[s];
    }
    for (std::size_t s = 0; s < runs.size(); ++s)
        figures[s].peak_kib = bench::peak_resident_kib(pids[s]);
    // The marks are written as the program ends: at the end prompt a key ends it, before it
    // a close request.
    if (figures[0].idle_end)
        bench::tap(x.display(), XK_space);
    else
        runs[0].started->process.terminate();
    runs[0].started->process.wait_exit(e2e::deadline_after(2s));
    for (const bench::Typing& typing : runs[0].typing)
        figures[0].breakdown.push_back(bench::break_down(marks, typing.spans));
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const bool sweep = argc > 1 && std::string_view(argv[1]) == "--sweep";
        const Plan plan = sweep ? sweep_plan() : usual_plan();
        // Room for the three windows side by side, none of them partly off the screen.
        e2e::XServer server(1400, 1024);
        e2e::XSession x(server.display());
        // A key whose echo never comes is held until the bench gives up on it: it must not
        // repeat meanwhile.
        XAutoRepeatOff(x.display());
        const std::string program = bench::program_under_test();
        const bench::Lines lines = bench::typed_lines(7, plan.line_length);
        const Subject ours = bench::our_program(program, lines);
        const Subject xterm = bench::xterm(lines);
        const Subject floor = bench::floor(FLOOR_CLIENT, lines);
        std::printf("X server %s; program %s\n", server.display().c_str(), program.c_str());
        std::printf("%ld processors; load average %s\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                    bench::load_average().c_str());
        std::vector<bench::Summary> start_ups(3);
        if (!sweep) {
            say("start-ups...");
            start_ups = time_start_ups(x, server.display(), {&ours, &xterm, &floor});
        }
        std::array<Figures, 3> figures =
            run_side_by_side(x, server.display(), {&ours, &xterm, &floor}, plan, sweep);
        for (std::size_t s = 0; s < figures.size(); ++s) figures[s].start_up = start_ups[s];
        std::printf("load average %s\n", bench::load_average().c_str());
        if (sweep)
            bench::report_sweep(plan.paces, figures[0], figures[1], figures[2]);
        else
            bench::report(plan.paces, figures[0], figures[1], figures[2]);
        for (std::size_t p = 0; p < figures[0].breakdown.size(); ++p)
            if (figures[0].breakdown[p])
                bench::report(plan.paces[p].name, *figures[0].breakdown[p]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_latency: %s\n", error.what());
        return 1;
    }
}
