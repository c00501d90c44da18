// SPDX-License-Identifier: GPL-2.0-or-later
// The program under a Wayland compositor (weston, shown in an X server of the bench's own)
// beside foot, a Wayland terminal that draws its own frame, taking turns in the same compositor:
// the first frame on the compositor's output that shows the window's title, the peak resident
// and the proportional memory, and the program's own part of an echo.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <thread>

#include "bench/measure.h"
#include "bench/runner.h"
#include "console/model/picture.h"
#include "console/model/title_bar.h"
#include "tests/e2e/driver/damage.h"
#include "tests/e2e/weston/weston.h"

namespace {

using namespace std::chrono_literals;

// Starts of each subject, unless BENCH_STARTS says otherwise (0: the echo alone, for a build
// whose window has no title bar of the program's own to find).
int starts_each() {
    const char* told = std::getenv("BENCH_STARTS");
    return told && *told ? std::atoi(told) : 9;
}

// foot's own title bar as Debian's configuration draws it: a light bar with the title in
// near-black at its left end.
constexpr std::uint32_t foot_bar = 0xDCDCCC;
constexpr std::uint32_t foot_ink = 0x111111;

// One pixel row through the letters of our title bar's " Untitled", in either look (the
// compositor may not have made the window the active one yet).
std::array<std::vector<std::uint32_t>, 2> our_title_rows() {
    constexpr int row = 11;
    std::array<std::vector<std::uint32_t>, 2> rows;
    const console::TitleBar bar(console::BarButtons::window, "Untitled", console::screen_columns);
    for (const bool active : {true, false}) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bar.width() * bar.height()));
        bar.paint({active, console::BarPart::nothing}, pixels.data(), bar.width());
        const auto start = pixels.begin() + row * bar.width();
        rows[active ? 0 : 1].assign(start, start + 9 * console::cell_width);
    }
    return rows;
}

// Whether a rectangle of the output holds one of those rows.
bool shows_our_title(const bench::Patch& patch) {
    static const std::array<std::vector<std::uint32_t>, 2> rows = our_title_rows();
    for (const std::vector<std::uint32_t>& wanted : rows) {
        const int length = static_cast<int>(wanted.size());
        for (int y = 0; y < patch.height; ++y)
            for (int x = 0; x + length <= patch.width; ++x) {
                int n = 0;
                while (n < length && patch.at(x + n, y) == wanted[static_cast<std::size_t>(n)]) ++n;
                if (n == length) return true;
            }
    }
    return false;
}

// Whether a rectangle of the output shows the program's own title on its text screen.
bool shows_our_title_screen(const bench::Patch& patch) {
    return patch.contains(console::palette[10]);
}

// Whether a rectangle of the output holds foot's title bar with its title: a row of bar at
// least 300 pixels long whose first 60 pixels hold letters.
bool shows_foot_title(const bench::Patch& patch) {
    for (int y = 0; y < patch.height; ++y) {
        int run = 0, start = -1;
        for (int x = 0; x < patch.width; ++x) {
            const std::uint32_t pixel = patch.at(x, y);
            if (pixel == foot_bar || (start >= 0 && pixel == foot_ink)) {
                if (start < 0) start = x;
                ++run;
            } else if (run < 300) {
                run = 0;
                start = -1;
            } else {
                break;
            }
        }
        if (run < 300) continue;
        int ink = 0;
        for (int x = start; x < start + 60; ++x) ink += patch.at(x, y) == foot_ink;
        if (ink >= 2) return true;
    }
    return false;
}

// A subject started in the compositor: how, and what its first frame shows.
struct Subject {
    const char* label;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    std::function<bool(const bench::Patch&)> title_shown;
    // Ours also says when its text screen first shows the program's title.
    std::function<bool(const bench::Patch&)> screen_shown;
};

struct Sample {
    double title_ms = 0;   // From the exec to the first output frame that shows the title.
    double screen_ms = 0;  // Ours: to the first that shows the text screen's title.
    long peak_kib = 0;
    long proportional_kib = 0;
};

// One start: the compositor's output watched for its drawing, each damaged rectangle read back
// as it is reported, timed when the damage was read; then the memory once the start-up is over
// (the title's second has passed and the first question shows).
std::optional<Sample> start_once(const Subject& subject, const e2e::Weston& compositor,
                                 e2e::XSession& x, Window screen) {
    e2e::TempFolder folder;
    std::vector<std::string> environment = compositor.client_environment();
    environment.insert(environment.end(), subject.environment.begin(), subject.environment.end());
    environment.push_back("HOME=" + folder.path().string());
    e2e::DamageWatch damage(x.display(), screen);
    damage.drain();
    const auto exec = bench::Clock::now();
    e2e::Child child(subject.argv, environment, folder.path());
    Sample sample;
    bool title = false, text = !subject.screen_shown;
    const auto deadline = e2e::deadline_after(10s);
    while (!title || !text) {
        const std::optional<e2e::DamageWatch::Seen> seen = damage.next(deadline);
        if (!seen) return std::nullopt;
        const bench::Patch patch = bench::grab(x.display(), screen, seen->area.x, seen->area.y,
                                               seen->area.width, seen->area.height);
        const double ms = bench::Milliseconds(seen->at - exec).count();
        if (!title && subject.title_shown(patch)) {
            title = true;
            sample.title_ms = ms;
        }
        if (!text && subject.screen_shown(patch)) {
            text = true;
            sample.screen_ms = ms;
        }
    }
    std::this_thread::sleep_for(2s);
    sample.peak_kib = bench::peak_resident_kib(child.pid()).value_or(0);
    sample.proportional_kib = bench::proportional_kib(child.pid()).value_or(0);
    child.terminate();
    return sample;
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

// Whether the trace holds a commit of a surface with a buffer attached.
bool committed_a_buffer(const std::string& trace) {
    const std::size_t attach = trace.find(".attach(wl_buffer@");
    return attach != std::string::npos && trace.find(".commit()", attach) != std::string::npos;
}

// The program's own part of each echo under the compositor: from the key event's handling to
// the commit of the picture that shows it, both read from the protocol trace. Letters are
// typed one at a time at the first question, each 100 ms after the one before was committed,
// as a hand types: the compositor has shown that frame by then.
std::vector<double> echo_in_program(const std::string& program, const e2e::Weston& compositor,
                                    e2e::XSession& x, Window screen, int keys) {
    e2e::TempFolder folder, scratch;
    std::vector<std::string> environment = compositor.client_environment();
    environment.push_back("WAYLAND_DEBUG=client");
    e2e::Child child({program}, environment, folder.path(), scratch.path() / "trace");
    const auto trace = [&] { return e2e::read_file(scratch.path() / "trace"); };
    if (!bench::poll_until([&] { return committed_a_buffer(trace()); }, 10s)) return {};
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
                // A key's press ends its line with the state 1; a line still being written
                // is looked at again.
                key = text.find(".key(", from);
                while (key != std::string::npos) {
                    const std::size_t close = text.find(')', key);
                    if (close == std::string::npos) {
                        key = std::string::npos;
                    } else if (text.compare(close - 2, 2, " 1") != 0) {
                        key = text.find(".key(", key + 1);
                    } else {
                        break;
                    }
                }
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

bench::Summary summary_of(const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return bench::summarise(values);
}

bench::Summary megabytes(const std::vector<Sample>& samples, long Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(static_cast<double>(s.*field) / 1024.0);
    return bench::summarise(values);
}

void report(const Subject& subject, const std::vector<Sample>& samples) {
    const bench::Summary title = summary_of(samples, &Sample::title_ms);
    const bench::Summary peak = megabytes(samples, &Sample::peak_kib);
    const bench::Summary pss = megabytes(samples, &Sample::proportional_kib);
    std::printf(
        "%-6s first frame with its title: median %.1f ms (min %.1f, max %.1f); peak "
        "resident %.1f MB (min %.1f, max %.1f); proportional %.1f MB; %zu starts\n",
        subject.label, title.median, title.min, title.max, peak.median, peak.min, peak.max,
        pss.median, title.count);
    if (subject.screen_shown) {
        const bench::Summary text = summary_of(samples, &Sample::screen_ms);
        std::printf(
            "%-6s first frame with the text screen's title: median %.1f ms (min %.1f, "
            "max %.1f)\n",
            subject.label, text.median, text.min, text.max);
    }
}

}  // namespace

int main() {
    try {
        const std::string program = bench::program_under_test();
        std::printf("load average %s\n", bench::load_average().c_str());
        e2e::XServer server(1024 + 64, 768 + 64);
        e2e::XSession x(server.display());
        e2e::Weston compositor(server.display(), {.width = 1024, .height = 768});
        const Window screen = x.wait_window("Weston Compositor - screen0");
        // foot runs cat on its terminal, which waits for a line that never comes.
        const Subject subjects[] = {
            {"ours", {program}, {}, shows_our_title, shows_our_title_screen},
            {"foot", {"foot", "cat"}, {"XDG_CONFIG_HOME"}, shows_foot_title, {}},
        };
        std::vector<Sample> samples[std::size(subjects)];
        for (int n = 0, starts = starts_each(); n < starts; ++n)
            for (std::size_t s = 0; s < std::size(subjects); ++s)
                if (auto sample = start_once(subjects[s], compositor, x, screen))
                    samples[s].push_back(*sample);
        for (std::size_t s = 0; s < std::size(subjects); ++s)
            if (!samples[s].empty()) report(subjects[s], samples[s]);
        const bench::Summary ours_peak = megabytes(samples[0], &Sample::peak_kib);
        const bench::Summary foot_peak = megabytes(samples[1], &Sample::peak_kib);
        const bench::Summary ours_title = summary_of(samples[0], &Sample::title_ms);
        const bench::Summary foot_title = summary_of(samples[1], &Sample::title_ms);
        if (foot_peak.median > 0 && foot_title.median > 0)
            std::printf("ours / foot: first frame %.2f, peak resident %.2f\n",
                        ours_title.median / foot_title.median, ours_peak.median / foot_peak.median);
        const bench::Summary echo =
            bench::summarise(echo_in_program(program, compositor, x, screen, 100));
        std::printf(
            "Wayland echo, key event to commit, traced: median %.3f ms, p90 %.3f, "
            "p99 %.3f, max %.3f, %zu keys\n",
            echo.median, echo.p90, echo.p99, echo.max, echo.count);
        std::printf("load average %s\n", bench::load_average().c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_wayland: %s\n", failure.what());
        return 1;
    }
    return 0;
}
