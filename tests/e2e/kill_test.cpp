// SPDX-License-Identifier: GPL-2.0-or-later
// A program killed outright in the middle of the page: what it had written is on the system's
// side already, since the page's channel holds nothing back.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/program_run.h"

namespace e2e {
namespace {

TEST(Kill, SigkillDuringThePageLeavesTheRecordsCompleted) {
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
    const std::string record_1 = "<HTML><HEAD><TITLE>a's Page</TITLE></HEAD>\r\n";
    int waiting = 0;
    ASSERT_TRUE(wait_until([&] {
        return ::ioctl(pipe, FIONREAD, &waiting) == 0 &&
               waiting > static_cast<int>(record_1.size());
    })) << "the page's pipe never filled: "
        << waiting << " bytes";

    // When the process is killed while statement 15 writes, and the pipe is then read
    ASSERT_EQ(0, ::kill(run.process().pid(), SIGKILL));
    const std::optional<int> exit_code = run.exit_code();
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe);

    // Then the pipe carried record 1 whole and then only the start of record 2
    std::string escaped = "q";
    for (int i = 0; i < 250; ++i) escaped += "&quot;";
    const std::string records_1_and_2 = record_1 + "<BODY text='" + escaped + "' bgcolor='" +
                                        escaped + "' font='" + escaped +
                                        "'><H1 align='center'>a</H1>\r\n";
    EXPECT_EQ(-SIGKILL, exit_code);
    ASSERT_GT(bytes.size(), record_1.size());
    EXPECT_LT(bytes.size(), records_1_and_2.size());
    EXPECT_EQ(records_1_and_2.substr(0, bytes.size()), bytes);
}

}  // namespace
}  // namespace e2e
