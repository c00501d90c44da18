// SPDX-License-Identifier: GPL-2.0-or-later
// Responsiveness and footprint of the program beside xterm, in one X server of its own:
// key-to-pixels latency, start-up to the first frame, idle CPU and peak resident memory.
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

#include "bench/report.h"
#include "bench/runner.h"

namespace {

using namespace std::chrono_literals;
using bench::Figures;
using bench::Subject;

constexpr int starts_each = 9;

// The lines typed while waiting for damage, and those typed while polling the cell.
struct Typed {
    bench::Typing damage;
    bench::Typing polled;
};

void fill_typing(Figures& figures, const Typed& typed) {
    figures.latency = bench::summarise(typed.damage.samples_ms);
    figures.polled = bench::summarise(typed.polled.samples_ms);
    figures.missed = typed.damage.missed + typed.polled.missed;
    figures.mismatch = typed.damage.mismatch + typed.polled.mismatch;
    figures.stalled = typed.damage.stalled || typed.polled.stalled;
}

// Fresh processes started one after the other, the two subjects taking turns.
std::pair<bench::Summary, bench::Summary> time_start_ups(e2e::XSession& x,
                                                         const std::string& display,
                                                         const Subject& ours,
                                                         const Subject& xterm) {
    std::vector<double> our_times, xterm_times;
    for (int n = 0; n < starts_each; ++n) {
        for (const Subject* subject : {&ours, &xterm}) {
            e2e::TempFolder folder;
            auto started = bench::start(x, display, *subject, folder.path());
            if (started)
                (subject == &ours ? our_times : xterm_times).push_back(started->first_frame_ms);
            // The process is killed here; give the server a moment to drop its window.
        }
        std::this_thread::sleep_for(100ms);
    }
    return {bench::summarise(our_times), bench::summarise(xterm_times)};
}

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Both programs at once in the same server, so that whatever else the machine does weighs on
// both alike: their idle periods are the same seconds, and their answers take turns.
std::pair<Figures, Figures> run_side_by_side(e2e::XSession& x, const std::string& display,
                                             const Subject& ours, const Subject& xterm) {
    Figures our_figures, xterm_figures;
    e2e::TempFolder drive_c, xterm_folder, scratch;
    // A measuring build leaves its marks here when it ends; another build ignores the name.
    const auto marks = scratch.path() / "marks";
    auto our_run =
        bench::start(x, display, ours, drive_c.path(), {"LATENCY_PROBE_FILE=" + marks.string()});
    if (!our_run) throw std::runtime_error("the program showed no title");
    auto xterm_run = bench::start(x, display, xterm, xterm_folder.path());
    if (!xterm_run) throw std::runtime_error("xterm showed no window");
    // Side by side, not overlapping: a capture of a covered window shows what covers it.
    XMoveWindow(x.display(), our_run->window, 0, 0);
    XMoveWindow(x.display(), xterm_run->window, bench::cell_width * 80, 0);
    XSync(x.display(), False);
    const pid_t our_pid = our_run->process.pid();
    const pid_t xterm_pid = xterm_run->process.pid();
    // The title stays for a second; then the first question waits with its cursor blinking.
    const bench::Line& first = ours.plan.front();
    if (!bench::wait_for_ink(x, our_run->window, first.ready_row, first.ready_column, 10s))
        throw std::runtime_error("the program asked no question");
    std::this_thread::sleep_for(300ms);
    say("idle at the first question...");
    std::tie(our_figures.idle_question, xterm_figures.idle_question) =
        bench::idle(our_pid, xterm_pid, bench::idle_period);

    say("typing...");
    Typed our_typing, xterm_typing;
    bench::DamageWatch our_damage(x.display(), our_run->window);
    bench::DamageWatch xterm_damage(x.display(), xterm_run->window);
    for (std::size_t n = 0; n < ours.plan.size() && n < xterm.plan.size(); ++n) {
        // Lines 1, 3, 5 and 7 wait for damage; lines 2, 4 and 6 poll, as earlier releases did.
        const bool by_damage = n % 2 == 0;
        // Without a window manager the keyboard goes where it is sent.
        x.focus(our_run->window);
        if (!bench::type_line(x, our_run->window, ours.plan[n], by_damage ? &our_damage : nullptr,
                              by_damage ? our_typing.damage : our_typing.polled))
            break;
        x.focus(xterm_run->window);
        if (!bench::type_line(x, xterm_run->window, xterm.plan[n],
                              by_damage ? &xterm_damage : nullptr,
                              by_damage ? xterm_typing.damage : xterm_typing.polled))
            break;
    }
    x.focus(our_run->window);
    fill_typing(our_figures, our_typing);
    fill_typing(xterm_figures, xterm_typing);

    // The page, the closing lines (about 5 s of pauses), then the prompt on row 25.
    if (!our_figures.stalled && bench::wait_for_ink(x, our_run->window, 25, 1, 15s)) {
        std::this_thread::sleep_for(300ms);
        say("idle at the end prompt...");
        std::tie(our_figures.idle_end, xterm_figures.idle_end) =
            bench::idle(our_pid, xterm_pid, bench::idle_period);
    }
    our_figures.peak_kib = bench::peak_resident_kib(our_pid);
    xterm_figures.peak_kib = bench::peak_resident_kib(xterm_pid);
    if (our_figures.idle_end) {
        bench::tap(x.display(), XK_space);
        our_run->process.wait_exit(2s);
        our_figures.breakdown = bench::break_down(marks, our_typing.damage.spans);
    }
    return {our_figures, xterm_figures};
}

}  // namespace

int main() {
    try {
        e2e::XServer server;
        e2e::XSession x(server.display());
        const bench::Answers typed = bench::answers();
        // Another build of the program can be measured in its place.
        const char* other = std::getenv("BENCH_PROGRAM");
        const std::string program = other && *other ? other : PERSONAL_PAGE_PROGRAM;
        const Subject ours = bench::our_program(program, typed);
        const Subject xterm = bench::xterm(typed);
        std::printf("X server %s; program %s\n", server.display().c_str(), program.c_str());
        std::printf("%ld processors; load average %s\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                    bench::load_average().c_str());
        say("start-ups...");
        const auto [our_start_up, xterm_start_up] =
            time_start_ups(x, server.display(), ours, xterm);
        auto [our_figures, xterm_figures] = run_side_by_side(x, server.display(), ours, xterm);
        our_figures.start_up = our_start_up;
        xterm_figures.start_up = xterm_start_up;
        std::printf("load average %s\n", bench::load_average().c_str());
        bench::report(our_figures, xterm_figures);
        if (our_figures.breakdown) bench::report(*our_figures.breakdown);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_latency: %s\n", error.what());
        return 1;
    }
}
