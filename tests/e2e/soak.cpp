// SPDX-License-Identifier: GPL-2.0-or-later
// The soak: the whole road of the real program many times over in one X server, hurried as an
// impatient user hurries it, and many runs that raise the error report and answer it. Every
// run is checked for exit code 0, the exact page (or none) and a silent standard error; a wait
// that runs out counts as a hang. Usage: e2e_soak ROADS BOXES.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/driver/box_text.h"
#include "tests/e2e/driver/program_run.h"
#include "tests/e2e/driver/x_server.h"
#include "tests/e2e/driver/x_session.h"

namespace e2e {
namespace {

using namespace program_texts;

const std::array<std::string, 7> answers = {
    "soak", "navy", "ivory", "Courier", "s@example.org", "42", "Fish & chips",
};
const std::string page =
    "<HTML><HEAD><TITLE>soak's Page</TITLE></HEAD>\r\n"
    "<BODY text='navy' bgcolor='ivory' font='Courier'><H1 align='center'>soak</H1>\r\n"
    "<br>\r\n"
    "Age:42<br>\r\n"
    "Fav. Food:Fish &amp; chips<br>\r\n"
    "<a href='mailto:s@example.org'>My Email</a>\r\n"
    "</BODY></HTML>\r\n";

// One run's failure, or nothing.
struct Outcome {
    std::string failure;
    bool hang = false;
};

Outcome hung(const std::string& what) {
    return {what, true};
}

bool row_shows(XSession& x, Window window, int row, const std::string& text) {
    return read_row(x.capture(window), row).starts_with(text);
}

// Waits, looking again each time the window is drawn, until the row shows the text.
bool await_row(XSession& x, Window window, int row, const std::string& text, Child& program) {
    return x.await([&] { return row_shows(x, window, row, text); }, deadline_after(),
                   {program.exit_fd()});
}

class Soak {
public:
    Soak() : x_(server_.display()) {}

    // The whole road: keys during the title, each answer once its question shows, Shift
    // through the closing waits, a key at the end prompt.
    Outcome road() {
        return run([&](Child& program, Window window, const std::filesystem::path& drive_c) {
            if (!await_row(x_, window, 1, title_line, program))
                return hung("the title never showed");
            for (std::size_t q = 0; q < 7; ++q) {
                if (q > 0 && !await_row(x_, window, static_cast<int>(q) + 1, questions[q], program))
                    return hung("question " + std::to_string(q + 1) + " never showed");
                x_.type(answers[q] + "\r");
            }
            if (Outcome closing = hurry_to_the_end(program, window); !closing.failure.empty())
                return closing;
            if (entries(drive_c) != std::vector<std::string>{"soak.html"})
                return Outcome{"the page is not the only file"};
            if (read_file(drive_c / "soak.html") != page) return Outcome{"the page differs"};
            return Outcome{};
        });
    }

    // A page whose folder is missing: the report of the open answered Yes, and then the seven
    // of the writes; or the first answered No.
    Outcome boxes(bool yes, int& shown) {
        return run([&](Child& program, Window window, const std::filesystem::path& drive_c) {
            if (!await_row(x_, window, 1, title_line, program))
                return hung("the title never showed");
            for (std::size_t q = 0; q < 7; ++q) {
                if (q > 0 && !await_row(x_, window, static_cast<int>(q) + 1, questions[q], program))
                    return hung("question " + std::to_string(q + 1) + " never showed");
                x_.type(q == 0 ? "nofolder\\x\r" : "z\r");
            }
            const Report first = path_not_found();
            if (std::string box =
                    answer_box(x_, first.title(), first.lines(),
                               yes ? BoxReply::enter : BoxReply::n_key, 1, {program.exit_fd()});
                !box.empty())
                return hung(box);
            ++shown;
            if (yes) {
                for (unsigned statement = 14; statement <= 20; ++statement) {
                    const Report write = write_report(statement);
                    if (std::string box = answer_box(x_, write.title(), write.lines(),
                                                     BoxReply::enter, 1, {program.exit_fd()});
                        !box.empty())
                        return hung(box);
                    ++shown;
                }
                x_.focus(window);
                if (Outcome closing = hurry_to_the_end(program, window); !closing.failure.empty())
                    return closing;
            }
            if (!entries(drive_c).empty()) return Outcome{"a file was left behind"};
            return Outcome{};
        });
    }

private:
    template <typename Steps>
    Outcome run(Steps steps) {
        TempFolder drive_c, scratch;
        Child program({program_path().string()},
                      {"DISPLAY=" + server_.display(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
                      drive_c.path(), scratch.path() / "stderr");
        Window window = 0;
        try {
            window = x_.wait_window("Untitled", deadline_after(), {program.exit_fd()});
        } catch (const std::exception& e) {
            return hung(std::string("no window: ") + e.what());
        }
        x_.watch_drawing(window);
        x_.focus(window);
        Outcome outcome = steps(program, window, drive_c.path());
        if (outcome.failure.empty()) {
            const std::optional<int> code = program.wait_exit();
            if (!code)
                outcome = hung("the program did not end");
            else if (*code != 0)
                outcome.failure = "exit code " + std::to_string(*code);
        }
        const std::string errors = read_file(scratch.path() / "stderr");
        if (outcome.failure.empty() && !errors.empty()) outcome.failure = "stderr: " + errors;
        // The window's name stays until the process is gone; the next run must not find it.
        program.terminate();
        x_.await([&] { return !x_.exists(window); });
        x_.forget_drawing(window);
        return outcome;
    }

    Outcome hurry_to_the_end(Child& program, Window window) {
        // A Shift after each drawing of the window shortens the wait it shows.
        if (!x_.await(
                [&] {
                    if (!program.running()) return true;
                    if (row_shows(x_, window, console::prompt_row, end_prompt)) return true;
                    x_.key("Shift_L");
                    return false;
                },
                deadline_after(), {program.exit_fd()}))
            return hung("the end prompt never showed");
        if (!program.running()) return Outcome{"the program ended before its prompt"};
        x_.type("x");
        return {};
    }

    XServer server_;
    XSession x_;
};

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROADS BOXES\n", argv[0]);
        return 2;
    }
    const int roads = std::atoi(argv[1]);
    const int wanted_boxes = std::atoi(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    e2e::Soak soak;
    int road_failures = 0, box_runs = 0, boxes = 0, box_failures = 0, hangs = 0;
    const auto report = [&](const char* kind, int number, const e2e::Outcome& outcome) {
        std::printf("%s %d: %s%s\n", kind, number, outcome.hang ? "HANG: " : "",
                    outcome.failure.c_str());
        std::fflush(stdout);
    };
    for (int n = 1; n <= roads; ++n) {
        const e2e::Outcome outcome = soak.road();
        if (!outcome.failure.empty()) {
            ++road_failures;
            hangs += outcome.hang;
            report("road", n, outcome);
        }
        if (n % 100 == 0) std::printf("%d roads\n", n), std::fflush(stdout);
    }
    // Eight boxes answered Yes in one run, then two runs of one box answered No.
    // Every healthy run shows a box at least, so as many runs as boxes are enough.
    while (boxes < wanted_boxes && box_runs < wanted_boxes) {
        const bool yes = box_runs % 3 == 0;
        const e2e::Outcome outcome = soak.boxes(yes, boxes);
        ++box_runs;
        if (!outcome.failure.empty()) {
            ++box_failures;
            hangs += outcome.hang;
            report(yes ? "boxes (Yes)" : "box (No)", box_runs, outcome);
        }
        if (box_runs % 30 == 0) std::printf("%d boxes\n", boxes), std::fflush(stdout);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("roads %d, failed %d; box runs %d, boxes %d, failed %d; hangs %d; %.0f s\n", roads,
                road_failures, box_runs, boxes, box_failures, hangs, seconds);
    return road_failures + box_failures == 0 ? 0 : 1;
}
