// SPDX-License-Identifier: GPL-2.0-or-later
// A stop at every statement: a close request, and separately Ctrl+Break, arriving while
// statement n runs ends the program at the end of that statement with exit code 0. It leaves
// no file before the page is opened, an empty page after statement 13, the records of the
// statements completed up to n after that, the whole page from statement 20 on, and the
// screen exactly as statement n left it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "page_generator/posix/write_watch.h"
#include "page_generator/run_questionnaire.h"
#include "page_generator/write_page.h"
#include "support/test_host.h"
#include "tests/e2e/driver/program_texts.h"

namespace {

namespace fs = std::filesystem;
using console::TextScreen;
using testing_support::TestRun;

using program_texts::closing_line;
using program_texts::end_prompt;
using program_texts::questions;
const std::string& title = program_texts::title_line;
const std::array<std::string, 7> answers = {
    "page", "navy", "ivory", "Georgia", "ada@example.org", "36", "Seed cake"};
const std::string page_name = "page.html";

// The page as these answers make it, and each statement's first write into it.
const std::array<std::string, 7> records = {
    "<HTML><HEAD><TITLE>page's Page</TITLE></HEAD>",
    "<BODY text='navy' bgcolor='ivory' font='Georgia'><H1 align='center'>page</H1>",
    "<br>",
    "Age:36<br>",
    "Fav. Food:Seed cake<br>",
    "<a href='mailto:ada@example.org'>My Email</a>",
    "</BODY></HTML>",
};

// The bytes of the page once statements 14 to `last` have run (13 or less: none).
std::string page_through(int last) {
    std::string page;
    for (int statement = 14; statement <= std::min(last, 20); ++statement)
        page += records[static_cast<std::size_t>(statement - 14)] + "\r\n";
    return page;
}

// What the screen shows when statement `n` has run (a question: with `typed` so far).
TextScreen screen_after(int n, const fs::path& drive_c, const std::string& typed = "") {
    TextScreen s;
    if (n <= 2) return s;
    s.set_colour(program_texts::light_green);
    s.print(title, true);
    if (n <= 4) return s;
    s.clear();
    for (int q = 6; q <= std::min(n, 12); ++q) {
        s.print(questions[static_cast<std::size_t>(q - 6)] + "? ", false);
        if (q == n) {
            s.print(typed, false);
            s.show_cursor(true);
            return s;
        }
        s.print(answers[static_cast<std::size_t>(q - 6)], true);
    }
    if (n <= 21) return s;
    s.clear();
    if (n <= 23) return s;
    s.set_colour(program_texts::yellow);
    s.print(closing_line, true);
    if (n <= 25) return s;
    s.print(program_texts::location_line((drive_c / page_name).string(), true), true);
    if (n <= 27) return s;
    s.set_scroll_region(25, 25);
    s.locate(25, 1);
    s.end_line();
    s.print(end_prompt, false);
    return s;
}

// What the user sees: the cells, the cursor and whether it shows; not the colour in hand.
bool looks_the_same(const TextScreen& a, const TextScreen& b) {
    for (int row = 1; row <= console::screen_rows; ++row)
        for (int column = 1; column <= console::screen_columns; ++column)
            if (!(a.at(row, column) == b.at(row, column))) return false;
    return a.row() == b.row() && a.column() == b.column() && a.cursor_shown() == b.cursor_shown();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the stop reaches statement n.
enum class Moment {
    before_start,      // Already due when the program starts.
    on_publish,        // From the program thread, as statement n publishes its screen.
    while_waiting,     // From the test, while statement n waits for time or a key.
    at_question,       // From the test, while question n waits with "ab" typed.
    write_page_alone,  // Due when write_page begins: its first statement is 13.
    in_write,          // From the test, while the program is held inside a write of n.
};

struct StopCase {
    int n;
    Moment moment;
    // on_publish: the published screen that marks the moment, and which such screen it is.
    std::function<bool(const TextScreen&)> mark = nullptr;
    int occurrence = 1;
    // in_write: the bytes of the page before the held write, and that write's length.
    int held_after = 0;
    std::size_t held_length = 0;
    const char* note = "";
};

bool title_shown(const TextScreen& s) {
    return s.row_text(1).starts_with(title);
}
bool blank(const TextScreen& s) {
    return s.row_text(1) == std::string(80, ' ') && s.row() == 1 && s.column() == 1;
}
bool closing_shown(const TextScreen& s) {
    return s.row_text(1).starts_with(closing_line);
}
bool location_shown(const TextScreen& s) {
    return s.row_text(2).starts_with(std::string(20, ' ') + "Page will be found in ");
}
bool prompt_shown(const TextScreen& s) {
    return s.row_text(25).starts_with(end_prompt);
}

std::vector<StopCase> stop_cases() {
    std::vector<StopCase> cases = {
        {.n = 1, .moment = Moment::before_start},
        {.n = 2,
         .moment = Moment::before_start,
         .note = "setting the colour neither waits nor shows: the stop is due when it begins"},
        {.n = 3, .moment = Moment::on_publish, .mark = title_shown},
        {.n = 4, .moment = Moment::while_waiting, .mark = title_shown},
        // A blank screen is published four times: by statement 3's fitting (the colour changed),
        // by 5, by 22 and by 24's fitting.
        {.n = 5, .moment = Moment::on_publish, .mark = blank, .occurrence = 2},
    };
    for (int n = 6; n <= 12; ++n) cases.push_back({.n = n, .moment = Moment::at_question});
    cases.push_back({.n = 13, .moment = Moment::write_page_alone});
    // Each statement's first write; statement 15 writes its record in two, "</H1>" last.
    const std::string firsts[] = {
        "<HTML><HEAD><TITLE>page's Page</TITLE></HEAD>",
        "<BODY text='navy' bgcolor='ivory' font='Georgia'><H1 align='center'>page",
        "<br>",
        "Age:36<br>",
        "Fav. Food:Seed cake<br>",
        "<a href='mailto:ada@example.org'>My Email</a>",
        "</BODY></HTML>",
    };
    for (int n = 14; n <= 20; ++n)
        cases.push_back({.n = n,
                         .moment = Moment::in_write,
                         .held_after = n - 1,
                         .held_length = firsts[n - 14].size()});
    cases.push_back({.n = 21,
                     .moment = Moment::in_write,
                     .held_after = 19,
                     .held_length = 2,
                     .note = "the close neither waits nor shows: held in the last line end of 20"});
    // From here on the page is a regular file, written whole.
    cases.push_back({.n = 22, .moment = Moment::on_publish, .mark = blank, .occurrence = 3});
    cases.push_back({.n = 23,
                     .moment = Moment::on_publish,
                     .mark = blank,
                     .occurrence = 3,
                     .note = "setting the colour neither waits nor shows: due when it begins"});
    cases.push_back({.n = 24, .moment = Moment::on_publish, .mark = closing_shown});
    cases.push_back({.n = 25, .moment = Moment::while_waiting, .mark = closing_shown});
    cases.push_back({.n = 26, .moment = Moment::on_publish, .mark = location_shown});
    cases.push_back({.n = 27, .moment = Moment::while_waiting, .mark = location_shown});
    cases.push_back({.n = 28, .moment = Moment::on_publish, .mark = prompt_shown});
    return cases;
}

struct Stopper {
    bool with_break = false;
    void operator()(console::WindowSide& c) const {
        if (with_break)
            c.press_ctrl_break();
        else
            c.request_close();
    }
};

// Reads what the page's pipe carries until its writers have gone.
std::string drain(int reader) {
    std::string got;
    char buffer[4096];
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) break;
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

class StopTable : public ::testing::TestWithParam<bool> {};

TEST_P(StopTable, EndsAtTheStatementWithItsRecordsAndItsScreen) {
    const Stopper stop{GetParam()};
    for (const StopCase& c : stop_cases()) {
        SCOPED_TRACE("statement " + std::to_string(c.n) +
                     (c.note[0] ? std::string(": ") + c.note : ""));
        TestRun run;
        const fs::path page = run.drive_c() / page_name;
        std::atomic<int> marks{0};
        std::atomic<bool> stopped{false};
        run.on_publish([&](const TextScreen& s) {
            if (c.moment == Moment::on_publish && c.mark(s) && ++marks == c.occurrence) {
                stop(run.window());
                stopped = true;
            }
        });

        // The page a pipe whose one page of room holds a filler and the records before the
        // held write, so that the held write waits until the test reads.
        int reader = -1;
        std::size_t filler = 0;
        std::size_t before = 0;
        if (c.moment == Moment::in_write) {
            ASSERT_EQ(mkfifo(page.c_str(), 0600), 0);
            reader = open(page.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            ASSERT_EQ(fcntl(reader, F_SETPIPE_SZ, 4096), 4096);
            before = page_through(c.held_after).size() + (c.n == 21 ? records[6].size() : 0);
            filler = 4096 - before - c.held_length + 1;
            const int writer = open(page.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(write(writer, std::string(filler, '.').data(), filler),
                      static_cast<ssize_t>(filler));
            close(writer);
        }

        // Held: the stop comes as the program thread enters the write that the full pipe holds.
        std::optional<page_tests::WriteWatch> watch;
        if (c.moment == Moment::in_write) watch.emplace(page, before, [&] { stop(run.window()); });
        if (c.moment == Moment::before_start) stop(run.window());
        if (c.moment == Moment::write_page_alone) {
            page_generator::PageAnswers a{answers[0], answers[1], answers[2], answers[3],
                                          answers[4], answers[5], answers[6]};
            run.start([a, stop, &run](console::Console& console) {
                stop(run.window());
                page_generator::write_page(console, a);
            });
        } else if (c.moment == Moment::in_write) {
            run.start([&watch](console::Console& console) {
                // Without the filter the held write is never seen, and the test says so.
                if (!watch->watch_this_thread()) ADD_FAILURE() << "the system refused the filter";
                page_generator::run_questionnaire(console);
            });
        } else {
            run.start(page_generator::run_questionnaire);
        }

        // The user: hurries through the title, answers the questions up to n's, and stops.
        if (c.n >= 6 && c.moment != Moment::write_page_alone) {
            ASSERT_TRUE(run.hurry_until([](const TextScreen& s) { return s.cursor_shown(); }));
            for (int q = 6; q <= std::min(c.n, 12); ++q) {
                ASSERT_TRUE(run.wait_for_screen([&](const TextScreen& s) {
                    return s.cursor_shown() && s.row_text(q - 5).starts_with(
                                                   questions[static_cast<std::size_t>(q - 6)]);
                })) << to_string(run.screen());
                if (q == c.n) {
                    run.type("ab");
                    ASSERT_TRUE(run.wait_for_screen([&](const TextScreen& s) {
                        return looks_the_same(s, screen_after(c.n, run.drive_c(), "ab"));
                    })) << to_string(run.screen());
                    stop(run.window());
                } else {
                    run.type(answers[static_cast<std::size_t>(q - 6)] + "\r");
                }
            }
        }
        if (c.moment == Moment::while_waiting) {
            ASSERT_TRUE(run.wait_for_screen(c.mark));
            stop(run.window());
        }
        if (c.moment == Moment::on_publish && c.n >= 22) {
            ASSERT_TRUE(run.hurry_until([&](const TextScreen&) { return stopped.load(); }));
        }
        if (c.moment == Moment::in_write) {
            ASSERT_TRUE(watch->wait_until_seen()) << "the held write never came";
        }
        std::string carried;
        if (reader >= 0) {
            carried = drain(reader);
            close(reader);
        }
        EXPECT_TRUE(run.wait_for_end());
        EXPECT_TRUE(run.boxes().empty());

        if (c.moment == Moment::in_write) {
            EXPECT_EQ(carried, std::string(filler, '.') + page_through(c.n));
        } else if (c.n < 13) {
            EXPECT_TRUE(fs::is_empty(run.drive_c()));
        } else {
            EXPECT_EQ(read_file(page), page_through(c.n));
        }
        if (c.moment != Moment::write_page_alone) {
            const TextScreen shown = run.screen();
            const TextScreen want = screen_after(c.n, run.drive_c(), "ab");
            EXPECT_TRUE(looks_the_same(shown, want)) << "shown:\n"
                                                     << to_string(shown) << "expected:\n"
                                                     << to_string(want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CloseAndBreak, StopTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CtrlBreak" : "Close"; });

}  // namespace
