// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program from outside: close requests, Ctrl+Break, and Pause.
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

// Answers the first `count` questions with one letter each and waits for the next.
void answer_first(ProgramRun& run, int count) {
    ASSERT_EQ("", run.await_title());
    for (int index = 0; index < count; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(std::string(1, static_cast<char>('a' + index))));
        run.enter();
    }
    if (count < 7) {
        ASSERT_EQ("", run.await_question(count));
    }
}

struct StopCase {
    const char* name;
    const char* chord;  // Empty: a close request of the window, or the signal.
    int signal = 0;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopDuringAQuestion : public testing::TestWithParam<StopCase> {};

TEST_P(StopDuringAQuestion, EndsWithZeroAndNoPageFile) {
    // Given the third question half answered
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_first(run, 2));
    ASSERT_EQ("", run.type_answer("pa"));

    // When the program is told to stop
    if (*GetParam().chord)
        run.x().key(GetParam().chord);
    else if (GetParam().signal)
        ::kill(run.process().pid(), GetParam().signal);
    else
        run.x().request_close(run.window());

    // Then it ends with 0 and creates no page file, and says nothing
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
    EXPECT_EQ("", run.errors());
}

INSTANTIATE_TEST_SUITE_P(Stops, StopDuringAQuestion,
                         testing::Values(StopCase{"CloseRequest", ""},
                                         StopCase{"CtrlBreak", "Control_L+Pause"},
                                         StopCase{"Sigterm", "", SIGTERM},
                                         StopCase{"Sigint", "", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Stop, ACloseRequestDuringThePageKeepsOnlyTheRecordsWritten) {
    // Given a page that is a pipe with room for one page of 4096 bytes, and a second record
    // longer than that, so that the program is held inside statement 15 until the pipe is read
    ProgramRun run;
    const std::filesystem::path page = run.drive_c() / "a.html";
    ASSERT_EQ(0, ::mkfifo(page.c_str(), 0644));
    const int pipe = ::open(page.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    ASSERT_GE(::fcntl(pipe, F_SETPIPE_SZ, 4096), 4096);
    const std::string quotes = "q" + std::string(250, '"');  // 250 times "&quot;" each.
    ASSERT_EQ("", run.await_title());
    const std::array<std::string, 7> answers = {"a", quotes, quotes, quotes, "e", "f", "g"};
    for (int index = 0; index < 7; ++index) {
        ASSERT_EQ("", run.await_question(index));
        ASSERT_EQ("", run.type_answer(answers[static_cast<std::size_t>(index)]));
        run.enter();
    }
    // Bytes beyond record 1 show that the second record's write has begun, and it cannot end.
    const std::string record_1 = "<HTML><HEAD><TITLE>a's Page</TITLE></HEAD>\r\n";
    int waiting = 0;
    ASSERT_TRUE(wait_until([&] {
        return ::ioctl(pipe, FIONREAD, &waiting) == 0 &&
               waiting > static_cast<int>(record_1.size());
    })) << "the page's pipe never filled: "
        << waiting << " bytes\n"
        << read_row(run.x().capture(run.window()), 1) << "\n"
        << read_row(run.x().capture(run.window()), 2);

    // When the window is asked to close while statement 15 writes, and the pipe is then read
    run.x().request_close(run.window());
    std::this_thread::sleep_for(500ms);  // The request is seen within about 16 ms.
    std::string bytes;
    ASSERT_TRUE(wait_until([&] {
        char buffer[4096];
        const ssize_t got = ::read(pipe, buffer, sizeof buffer);
        if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
        return got == 0 && !run.process().running();
    })) << "the program did not end";
    ::close(pipe);

    // Then the page holds records 1 and 2 whole and nothing after them, and the exit code is 0
    std::string escaped = "q";
    for (int i = 0; i < 250; ++i) escaped += "&quot;";
    EXPECT_EQ(record_1 + "<BODY text='" + escaped + "' bgcolor='" + escaped + "' font='" + escaped +
                  "'><H1 align='center'>a</H1>\r\n",
              bytes);
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Stop, TheXServerGoneDuringAQuestionIsACloseRequestAfterOneLine) {
    // Given the second question half answered
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_first(run, 1));
    ASSERT_EQ("", run.type_answer("pa"));

    // When the X server closes the program's connection
    run.x().kill_client(run.window());

    // Then the program ends with 0 as for a close request, with no page, after one line on
    // standard error
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, entries(run.drive_c()));
    const std::string errors = run.errors();
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    EXPECT_NE(std::string::npos, errors.find("X server")) << errors;
}

TEST(Stop, ACloseRequestAtTheEndPromptEndsWithZero) {
    // Given the end prompt
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(answer_first(run, 7));
    const std::string location = location_message(run.drive_c() / "a.html", true);
    ASSERT_EQ("", run.await_closing(1, location, false));
    run.x().key("Shift_L");  // Shortens the waits of the closing lines.
    ASSERT_EQ("", run.await_closing(2, location, false));
    run.x().key("Shift_L");
    ASSERT_EQ("", run.await_closing(2, location, true));

    // When the window is asked to close
    run.x().request_close(run.window());

    // Then the program ends with 0, its page written
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{"a.html"}, entries(run.drive_c()));
}

TEST(Stop, CtrlBreakEndsThePausedTitle) {
    // Given the title paused by Pause
    ProgramRun run;
    ASSERT_EQ("", run.await_title());
    run.x().key("Pause");

    // When its second has long passed, and Ctrl+Break is pressed
    std::this_thread::sleep_for(2s);
    const std::string still_title = run.await();
    run.x().key("Control_L+Pause");

    // Then the title stood past its second, and the program ends with 0
    EXPECT_EQ("", still_title);
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

TEST(Stop, PauseDuringAQuestionDiscardsTheNextKeyOnly) {
    // Given the first question with "Al" typed
    ProgramRun run;
    ASSERT_EQ("", run.await_title());
    ASSERT_EQ("", run.await_question(0));
    ASSERT_EQ("", run.type_answer("Al"));

    // When Pause, "x" and "i" follow
    run.x().key("Pause");
    run.x().type("x");
    run.x().type("i");

    // Then only "i" reaches the answer, and the question still waits
    run.expected().print("i", false);
    EXPECT_EQ("", run.await());
    run.x().request_close(run.window());
    EXPECT_EQ(0, run.exit_code()) << run.errors();
}

}  // namespace
}  // namespace e2e
