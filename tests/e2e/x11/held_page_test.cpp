// SPDX-License-Identifier: GPL-2.0-or-later
// A stop in the middle of the page, while statement 15 is held inside its write: the page is a
// pipe with room for one page of 4096 bytes, and the second record is longer than that. A close
// request lets the statement complete; SIGKILL leaves what the system had already taken, since
// the page's channel holds nothing back.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/x11/x11_run.h"

namespace e2e {
namespace {

const std::string record_1 = "<HTML><HEAD><TITLE>a's Page</TITLE></HEAD>\r\n";
// 250 double quotes become 250 "&quot;" in each of the record's three attributes.
const std::string quotes = std::string(1, 'q') + std::string(250, '"');

std::string record_2() {
    std::string escaped = "q";
    for (int i = 0; i < 250; ++i) escaped += "&quot;";
    return "<BODY text='" + escaped + "' bgcolor='" + escaped + "' font='" + escaped +
           "'><H1 align='center'>a</H1>\r\n";
}

enum class Stop { close, sigkill };

struct HeldCase {
    const char* name;
    Stop stop;
    int exit_code;
    bool record_2_whole;  // Else only its start, up to where the pipe was full.
};

void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class StopInsideStatement15 : public testing::TestWithParam<HeldCase> {};

// Reads from the pipe up to `limit` bytes, or until its writer has gone.
std::string read_up_to(int pipe, std::size_t limit) {
    std::string bytes;
    const auto deadline = deadline_after();
    while (bytes.size() < limit && wait_readable({pipe}, deadline)) {
        char buffer[4096];
        const ssize_t got = ::read(pipe, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST_P(StopInsideStatement15, LeavesTheRecordsOnTheSystemsSide) {
    // Given the page a pipe, and answers whose second record cannot fit into it
    X11Run run;
    const std::filesystem::path page = run.page_file("a");
    ASSERT_EQ(0, ::mkfifo(page.c_str(), 0644));
    const int pipe = ::open(page.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    ASSERT_GE(::fcntl(pipe, F_SETPIPE_SZ, 4096), 4096);
    ASSERT_EQ("", run.answer({"a", quotes, quotes, quotes, "e", "f", "g"}));
    // Record 1 read, the pipe's next bytes are the start of record 2: statement 15 writes, and
    // cannot end until the pipe is read again.
    std::string bytes = read_up_to(pipe, record_1.size());
    ASSERT_EQ(record_1, bytes);
    ASSERT_TRUE(wait_readable({pipe}, deadline_after())) << "statement 15 never wrote";

    // When the program is stopped while statement 15 writes, and the pipe is then read to its
    // end
    if (GetParam().stop == Stop::close) {
        run.close();
        // The window has handled the request once it has drawn itself again after it.
        ASSERT_EQ("", run.await_next_frame());
    } else {
        ASSERT_EQ(0, ::kill(run.process().pid(), SIGKILL));
        ASSERT_EQ(-SIGKILL, run.exit_code());
    }
    bytes += read_up_to(pipe, std::string::npos);
    ::close(pipe);

    // Then the pipe carried record 1 whole, and record 2 whole or only its start, and nothing
    // after it
    EXPECT_EQ(GetParam().exit_code, run.exit_code()) << run.errors();
    const std::string records = record_1 + record_2();
    if (GetParam().record_2_whole) {
        EXPECT_EQ(records, bytes);
    } else {
        ASSERT_GT(bytes.size(), record_1.size());
        EXPECT_LT(bytes.size(), records.size());
        EXPECT_EQ(records.substr(0, bytes.size()), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Page, StopInsideStatement15,
                         testing::Values(HeldCase{"CloseRequest", Stop::close, 0, true},
                                         HeldCase{"Sigkill", Stop::sigkill, -SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
