// SPDX-License-Identifier: GPL-2.0-or-later
// The program's start-up and memory under a Wayland compositor (weston, shown in an X server
// of the bench's own) beside the same program on X11 in that X server, taking turns.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/measure.h"
#include "bench/runner.h"
#include "tests/e2e/driver/wayland_run.h"

namespace {

using namespace std::chrono_literals;

constexpr int starts_each = 9;

// The clock of libwayland's protocol trace: the wall clock in microseconds, kept in 32 bits.
std::uint32_t trace_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000u);
}

// The time of the first commit of a surface with a buffer attached, from the trace
// WAYLAND_DEBUG=client writes ("[ms.us]  -> wl_surface@N.commit()"), on that clock.
std::optional<std::uint32_t> first_commit_us(const std::string& trace) {
    const std::size_t attach = trace.find(".attach(wl_buffer@");
    if (attach == std::string::npos) return std::nullopt;
    const std::size_t commit = trace.find(".commit()", attach);
    if (commit == std::string::npos) return std::nullopt;
    const std::size_t open = trace.rfind('[', commit);
    if (open == std::string::npos) return std::nullopt;
    char* dot = nullptr;
    const unsigned long ms = std::strtoul(trace.c_str() + open + 1, &dot, 10);
    const unsigned long us = *dot == '.' ? std::strtoul(dot + 1, nullptr, 10) : 0;
    return static_cast<std::uint32_t>(ms * 1000 + us);
}

struct Sample {
    double start_ms = 0;
    long peak_kib = 0;
};

// One start under the compositor, traced: from the exec to the first picture committed.
std::optional<double> wayland_start_up(const std::string& program,
                                       const e2e::Compositor& compositor) {
    e2e::TempFolder folder, scratch;
    std::vector<std::string> environment = compositor.client_environment();
    environment.push_back("WAYLAND_DEBUG=client");
    const std::uint32_t exec = trace_clock_us();
    e2e::Child child({program}, environment, folder.path(), scratch.path() / "trace");
    std::optional<std::uint32_t> committed;
    if (!bench::poll_until(
            [&] {
                return (committed = first_commit_us(e2e::read_file(scratch.path() / "trace")))
                    .has_value();
            },
            10s))
        return std::nullopt;
    return static_cast<double>(static_cast<std::uint32_t>(*committed - exec)) / 1000.0;
}

// One start under the compositor, not traced: the peak memory once the title's second has
// passed and the first question shows.
std::optional<long> wayland_peak(const std::string& program, const e2e::Compositor& compositor) {
    e2e::TempFolder folder;
    e2e::Child child({program}, compositor.client_environment(), folder.path());
    std::this_thread::sleep_for(2s);
    return bench::peak_resident_kib(child.pid());
}

// One start on X11: from the exec to the title's first frame, as bench_latency times it, and
// the peak memory at the first question.
std::optional<Sample> x11_start(e2e::XSession& x, const std::string& display,
                                const bench::Subject& ours) {
    e2e::TempFolder folder;
    auto started =
        bench::start(x, display, ours, folder.path(),
                     {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "PERSONAL_PAGE_WINDOW_SYSTEM=x11"});
    if (!started) return std::nullopt;
    std::this_thread::sleep_for(2s);
    const std::optional<long> peak = bench::peak_resident_kib(started->process.pid());
    return Sample{started->first_frame_ms, peak.value_or(0)};
}

// The trace's time at the start of the line that holds `at`, in microseconds.
std::optional<std::uint32_t> time_of_line(const std::string& trace, std::size_t at) {
    const std::size_t open = trace.rfind('[', at);
    if (open == std::string::npos) return std::nullopt;
    char* dot = nullptr;
    const unsigned long ms = std::strtoul(trace.c_str() + open + 1, &dot, 10);
    const unsigned long us = *dot == '.' ? std::strtoul(dot + 1, nullptr, 10) : 0;
    return static_cast<std::uint32_t>(ms * 1000 + us);
}

// The program's own part of each echo under the compositor: from the key event's handling to
// the commit of the picture that shows it, both read from the protocol trace. Letters are
// typed one at a time at the first question, each 100 ms after the one before was committed,
// as a hand types: the compositor has shown that frame by then.
std::vector<double> echo_in_program(const std::string& program, const e2e::Compositor& compositor,
                                    e2e::XSession& x, Window screen, int keys) {
    e2e::TempFolder folder, scratch;
    std::vector<std::string> environment = compositor.client_environment();
    environment.push_back("WAYLAND_DEBUG=client");
    e2e::Child child({program}, environment, folder.path(), scratch.path() / "trace");
    const auto trace = [&] { return e2e::read_file(scratch.path() / "trace"); };
    if (!bench::poll_until([&] { return first_commit_us(trace()).has_value(); }, 10s)) return {};
    std::this_thread::sleep_for(1500ms);  // The title's second, then the first question.
    x.focus(screen);
    std::vector<double> samples;
    std::size_t from = trace().size();
    for (int n = 0; n < keys; ++n) {
        x.type(std::string(1, static_cast<char>('a' + n % 26)));
        std::size_t key = std::string::npos, commit = std::string::npos;
        std::string text;
        bench::poll_until(
            [&] {
                text = trace();
                key = text.find(".key(", from);
                while (key != std::string::npos &&
                       text.compare(text.find(')', key) - 2, 2, " 1") != 0)
                    key = text.find(".key(", key + 1);
                commit = key == std::string::npos ? key : text.find(".commit()", key);
                return commit != std::string::npos;
            },
            2s);
        if (commit == std::string::npos) continue;
        const std::optional<std::uint32_t> pressed = time_of_line(text, key);
        const std::optional<std::uint32_t> shown = time_of_line(text, commit);
        if (pressed && shown)
            samples.push_back(static_cast<double>(static_cast<std::uint32_t>(*shown - *pressed)) /
                              1000.0);
        from = commit;
        std::this_thread::sleep_for(100ms);
    }
    return samples;
}

void report(const char* label, const std::vector<Sample>& samples) {
    std::vector<double> times, peaks;
    for (const Sample& s : samples) {
        times.push_back(s.start_ms);
        peaks.push_back(static_cast<double>(s.peak_kib) / 1024.0);
    }
    const bench::Summary t = bench::summarise(times), m = bench::summarise(peaks);
    std::printf(
        "%-28s start-up median %.1f ms (min %.1f, max %.1f), peak resident %.1f MB "
        "(min %.1f, max %.1f), %zu starts\n",
        label, t.median, t.min, t.max, m.median, m.min, m.max, t.count);
}

}  // namespace

int main() {
    try {
        const char* other = std::getenv("BENCH_PROGRAM");
        const std::string program = other && *other ? other : PERSONAL_PAGE_PROGRAM;
        std::printf("load average %s\n", bench::load_average().c_str());
        e2e::XServer server(1024 + 64, 768 + 64);
        e2e::XSession x(server.display());
        e2e::Compositor compositor(server.display(), {.width = 1024, .height = 768});
        x.wait_window("Weston Compositor - screen0");
        const bench::Subject ours = bench::our_program(program, bench::our_answers());
        std::vector<Sample> on_wayland, on_x11;
        for (int n = 0; n < starts_each; ++n) {
            const std::optional<double> start_up = wayland_start_up(program, compositor);
            const std::optional<long> peak = wayland_peak(program, compositor);
            if (start_up && peak) on_wayland.push_back({*start_up, *peak});
            if (auto s = x11_start(x, server.display(), ours)) on_x11.push_back(*s);
        }
        report("Wayland (weston, to commit)", on_wayland);
        const bench::Summary echo = bench::summarise(echo_in_program(
            program, compositor, x, x.wait_window("Weston Compositor - screen0"), 100));
        std::printf(
            "Wayland echo, key event to commit, traced: median %.3f ms, p90 %.3f, "
            "p99 %.3f, max %.3f, %zu keys\n",
            echo.median, echo.p90, echo.p99, echo.max, echo.count);
        report("X11 (Xvfb, to first frame)", on_x11);
        std::printf("load average %s\n", bench::load_average().c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_wayland: %s\n", failure.what());
        return 1;
    }
    return 0;
}
