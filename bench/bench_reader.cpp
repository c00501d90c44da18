// SPDX-License-Identifier: GPL-2.0-or-later
// What a screen reader costs the program on X11: start-up to the first frame and the echo of a
// key, with no session bus, with a session bus whose accessibility is off, and with a reader
// registered and listening to every event (a private session bus with the desktop's
// accessibility bus and the tests' libatspi probe). The three take turns in one X server.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/runner.h"
#include "tests/e2e/driver/reader_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int starts_each = 9;
// Of the seven answers, 150 keys each, typed in bursts of 3 ms between keys, the pace the
// settings' figures were first measured at.
constexpr std::size_t lines_typed = 2;

struct Setting {
    const char* label;
    std::unique_ptr<e2e::ReaderSession> session;  // None: no session bus at all.
    bool reader = false;                          // Accessibility on, the probe listening.
};

std::vector<std::string> environment_of(const Setting& setting) {
    if (!setting.session) return {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"};
    return setting.session->environment();
}

// The first frames of fresh processes, the settings taking turns.
std::vector<bench::Summary> start_ups(e2e::XSession& x, const std::string& display,
                                      const bench::Subject& ours, std::vector<Setting>& settings) {
    std::vector<std::vector<double>> times(settings.size());
    for (int n = 0; n < starts_each; ++n) {
        for (std::size_t s = 0; s < settings.size(); ++s) {
            e2e::TempFolder folder;
            if (auto started =
                    bench::start(x, display, ours, folder.path(), environment_of(settings[s])))
                times[s].push_back(started->first_frame_ms);
        }
        std::this_thread::sleep_for(100ms);
    }
    std::vector<bench::Summary> summaries;
    for (const auto& each : times) summaries.push_back(bench::summarise(each));
    return summaries;
}

// The echo of the first answers' keys, one setting after the other.
bench::Summary echo(e2e::XSession& x, const std::string& display, const bench::Subject& ours,
                    Setting& setting) {
    e2e::TempFolder folder;
    auto started = bench::start(x, display, ours, folder.path(), environment_of(setting));
    if (!started) throw std::runtime_error(std::string(setting.label) + ": no first frame");
    if (setting.reader && setting.session->ask("await-app") != "app")
        throw std::runtime_error(std::string(setting.label) + ": the reader never found it");
    x.focus(started->window);
    e2e::DamageWatch damage(x.display(), started->window);
    bench::Typing typing;
    for (std::size_t line = 0; line < lines_typed && line < ours.plan.size(); ++line)
        if (!bench::type_strokes(x, started->window, ours.plan[line], 0,
                                 ours.plan[line].strokes.size(), damage, bench::burst_pace(),
                                 typing))
            break;
    if (typing.missed || typing.stalled)
        std::printf("  %s: %d keys missed%s\n", setting.label, typing.missed,
                    typing.stalled ? ", stalled" : "");
    return bench::summarise(typing.samples_ms);
}

void print(const char* what, const std::vector<Setting>& settings,
           const std::vector<bench::Summary>& summaries) {
    std::printf("%s\n", what);
    for (std::size_t s = 0; s < settings.size(); ++s)
        std::printf("  %-34s median %7.3f ms  p90 %7.3f ms  (%zu samples)\n", settings[s].label,
                    summaries[s].median, summaries[s].p90, summaries[s].count);
    if (summaries[0].median > 0)
        for (std::size_t s = 1; s < settings.size(); ++s)
            std::printf("  %-34s %.2f of the first's median\n", settings[s].label,
                        summaries[s].median / summaries[0].median);
}

}  // namespace

int main() {
    try {
        e2e::XServer server;
        e2e::XSession x(server.display());
        const std::string program = bench::program_under_test();
        const bench::Subject ours = bench::our_program(program, bench::our_answers());
        std::vector<Setting> settings;
        settings.push_back({"no session bus", nullptr});
        settings.push_back(
            {"a session bus, accessibility off", std::make_unique<e2e::ReaderSession>()});
        settings.push_back(
            {"a registered reader listening", std::make_unique<e2e::ReaderSession>()});
        if (settings[2].session->ask("enable") != "enabled")
            throw std::runtime_error("the reader's session could not turn accessibility on");
        std::printf("X server %s; program %s; load average %s\n", server.display().c_str(),
                    program.c_str(), bench::load_average().c_str());
        print("start-up to the first frame", settings,
              start_ups(x, server.display(), ours, settings));
        std::vector<bench::Summary> echoes;
        for (Setting& setting : settings)
            echoes.push_back(echo(x, server.display(), ours, setting));
        print("key to pixels", settings, echoes);
        std::printf("load average %s\n", bench::load_average().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_reader: %s\n", error.what());
        return 1;
    }
}
