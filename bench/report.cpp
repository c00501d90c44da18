// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/report.h"

#include <cstdio>

namespace bench {

namespace {

std::string number(double value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string ratio(double ours, double theirs) {
    if (theirs == 0) return ours == 0 ? "equal (0)" : "n/a (0)";
    return number(ours / theirs);
}

void row(const std::string& label, const std::string& ours, const std::string& xterm,
         const std::string& floor, const std::string& to_xterm, const std::string& to_floor) {
    std::printf("  %-26s %16s %16s %16s %9s %9s\n", label.c_str(), ours.c_str(), xterm.c_str(),
                floor.c_str(), to_xterm.c_str(), to_floor.c_str());
}

void latency_rows(const Summary& o, const Summary& x, const Summary& f) {
    const std::pair<const char*, double Summary::*> rows[] = {
        {"min", &Summary::min}, {"median", &Summary::median}, {"p90", &Summary::p90},
        {"p99", &Summary::p99}, {"max", &Summary::max},
    };
    for (const auto& [label, field] : rows)
        row(label, number(o.*field, 3), number(x.*field, 3), number(f.*field, 3),
            ratio(o.*field, x.*field), ratio(o.*field, f.*field));
}

double percent(const CpuUse& use, long ticks_per_s) {
    return 100.0 * static_cast<double>(use.ticks) /
           static_cast<double>(ticks_per_s * idle_period.count());
}

double run_percent(const CpuUse& use) {
    return 100.0 * std::chrono::duration<double>(use.run_time).count() /
           std::chrono::duration<double>(idle_period).count();
}

std::string idle_text(const std::optional<CpuUse>& use) {
    if (!use) return "not reached";
    return std::to_string(use->ticks) + " ticks";
}

std::string idle_detail(const std::optional<CpuUse>& use) {
    if (!use) return "-";
    return number(run_percent(*use), 4) + "% " + std::to_string(use->runs) + " runs";
}

void idle_rows(const std::string& label, const std::optional<CpuUse>& o,
               const std::optional<CpuUse>& x, const std::optional<CpuUse>& f) {
    row(label, idle_text(o), idle_text(x), idle_text(f), "", "");
    row("  run time, schedulings", idle_detail(o), idle_detail(x), idle_detail(f), "", "");
}

double megabytes(const std::optional<long>& kib) {
    return kib ? static_cast<double>(*kib) / 1024.0 : 0;
}

void goal(const std::string& text, bool holds, const std::string& figure) {
    std::printf("  %-48s %-7s %s\n", text.c_str(), holds ? "holds" : "MISSES", figure.c_str());
}

void note_troubles(const char* label, const Figures& figures) {
    if (figures.missed || figures.mismatch || figures.stalled)
        std::printf("Note: %s: %d characters missed, %d with wrong pixels%s\n", label,
                    figures.missed, figures.mismatch, figures.stalled ? ", stalled" : "");
}

}  // namespace

void report(const std::vector<Pace>& paces, const Figures& ours, const Figures& xterm,
            const Figures& floor) {
    const long hz = ticks_per_second();
    std::printf("\n%-28s %16s %16s %16s %9s %9s\n", "", "ours", "xterm", "floor", "/ xterm",
                "/ floor");
    for (std::size_t p = 0; p < paces.size(); ++p) {
        std::printf(
            "Key-to-pixels latency, ms, waiting for damage, at %s: %s (%zu, %zu and %zu "
            "characters)\n",
            paces[p].name.c_str(), p == 0 ? "the goals'" : "beside them", ours.latency[p].count,
            xterm.latency[p].count, floor.latency[p].count);
        latency_rows(ours.latency[p], xterm.latency[p], floor.latency[p]);
    }
    const Summary& paced = ours.latency.front();
    const Summary& xterm_paced = xterm.latency.front();
    const Summary& floor_paced = floor.latency.front();
    std::printf("Start-up, exec to first frame, ms (%zu starts each)\n", ours.start_up.count);
    row("median", number(ours.start_up.median, 1), number(xterm.start_up.median, 1),
        number(floor.start_up.median, 1), ratio(ours.start_up.median, xterm.start_up.median),
        ratio(ours.start_up.median, floor.start_up.median));
    row("min", number(ours.start_up.min, 1), number(xterm.start_up.min, 1),
        number(floor.start_up.min, 1), ratio(ours.start_up.min, xterm.start_up.min),
        ratio(ours.start_up.min, floor.start_up.min));
    std::printf("Idle CPU over %lld s (utime+stime; %ld ticks a second)\n",
                static_cast<long long>(idle_period.count()), hz);
    idle_rows("waiting at a question", ours.idle_question, xterm.idle_question,
              floor.idle_question);
    idle_rows("at the end prompt", ours.idle_end, xterm.idle_end, floor.idle_end);
    std::printf("Memory\n");
    row("peak resident (VmHWM), MB", number(megabytes(ours.peak_kib), 1),
        number(megabytes(xterm.peak_kib), 1), number(megabytes(floor.peak_kib), 1),
        ratio(megabytes(ours.peak_kib), megabytes(xterm.peak_kib)),
        ratio(megabytes(ours.peak_kib), megabytes(floor.peak_kib)));
    note_troubles("ours", ours);
    note_troubles("xterm", xterm);
    note_troubles("floor", floor);

    std::printf("Goals (latency at %s)\n", paces.front().name.c_str());
    const bool typed = paced.count > 0 && xterm_paced.count > 0 && floor_paced.count > 0;
    goal("median latency at most 1.5 x the floor's",
         typed && paced.median <= 1.5 * floor_paced.median,
         ratio(paced.median, floor_paced.median));
    goal("p99 latency at most xterm's", typed && paced.p99 <= xterm_paced.p99,
         ratio(paced.p99, xterm_paced.p99));
    goal("peak resident memory at most 0.6 x xterm's",
         ours.peak_kib && xterm.peak_kib && *ours.peak_kib * 10 <= *xterm.peak_kib * 6,
         ratio(megabytes(ours.peak_kib), megabytes(xterm.peak_kib)));
    goal("start-up at most 0.5 x xterm's",
         ours.start_up.count > 0 && xterm.start_up.count > 0 &&
             ours.start_up.median <= 0.5 * xterm.start_up.median,
         ratio(ours.start_up.median, xterm.start_up.median));
    // Judged on the run time, which ticks of 10 ms measure too coarsely for 0.1 % of 10 s.
    goal("idle CPU at most 0.1 % while the cursor blinks",
         ours.idle_question && run_percent(*ours.idle_question) <= 0.1,
         ours.idle_question ? number(run_percent(*ours.idle_question), 3) + " % (" +
                                  number(percent(*ours.idle_question, hz), 1) + " % in ticks)"
                            : "-");
    goal("idle CPU 0 at the end prompt",
         ours.idle_end && ours.idle_end->ticks == 0 && ours.idle_end->runs == 0,
         ours.idle_end ? idle_text(ours.idle_end) + ", " + std::to_string(ours.idle_end->runs) +
                             " schedulings"
                       : "-");

    const auto ticks = [](const std::optional<CpuUse>& use) { return use ? use->ticks : -1; };
    const Summary none;
    const auto& ours_burst = ours.latency.size() > 1 ? ours.latency[1] : none;
    const auto& xterm_burst = xterm.latency.size() > 1 ? xterm.latency[1] : none;
    const auto& floor_burst = floor.latency.size() > 1 ? floor.latency[1] : none;
    std::printf(
        "\nbench_latency ours_median_ms=%.3f ours_p99_ms=%.3f xterm_median_ms=%.3f "
        "xterm_p99_ms=%.3f floor_median_ms=%.3f floor_p99_ms=%.3f ours_burst_median_ms=%.3f "
        "xterm_burst_median_ms=%.3f floor_burst_median_ms=%.3f ours_start_ms=%.1f "
        "xterm_start_ms=%.1f floor_start_ms=%.1f ours_idle_question_ticks=%ld "
        "ours_idle_end_ticks=%ld ours_peak_kib=%ld xterm_peak_kib=%ld floor_peak_kib=%ld "
        "echoes=%zu,%zu,%zu\n",
        paced.median, paced.p99, xterm_paced.median, xterm_paced.p99, floor_paced.median,
        floor_paced.p99, ours_burst.median, xterm_burst.median, floor_burst.median,
        ours.start_up.median, xterm.start_up.median, floor.start_up.median,
        ticks(ours.idle_question), ticks(ours.idle_end), ours.peak_kib.value_or(-1),
        xterm.peak_kib.value_or(-1), floor.peak_kib.value_or(-1), paced.count, xterm_paced.count,
        floor_paced.count);
}

void report_sweep(const std::vector<Pace>& paces, const Figures& ours, const Figures& xterm,
                  const Figures& floor) {
    std::printf("\nMedian key-to-pixels latency, ms, by the pause between keys\n");
    std::printf("  %-44s %8s %8s %8s %9s %9s %8s\n", "pause", "ours", "xterm", "floor", "/ xterm",
                "/ floor", "keys");
    for (std::size_t p = 0; p < paces.size(); ++p) {
        const double o = ours.latency[p].median, x = xterm.latency[p].median,
                     f = floor.latency[p].median;
        std::printf("  %-44s %8.3f %8.3f %8.3f %9s %9s %8zu\n", paces[p].name.c_str(), o, x, f,
                    ratio(o, x).c_str(), ratio(o, f).c_str(), ours.latency[p].count);
    }
    note_troubles("ours", ours);
    note_troubles("xterm", xterm);
    note_troubles("floor", floor);
}

}  // namespace bench
