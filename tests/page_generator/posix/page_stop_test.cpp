// SPDX-License-Identifier: GPL-2.0-or-later
// A stop of the program while the page is being written leaves the records of the statements
// that completed, nothing less and nothing more: no channel holds bytes back.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include <gtest/gtest.h>

#include "page_generator/page_helpers.h"
#include "support/file_bytes.h"
#include "support/skip.h"

namespace {

using page_tests::PageAnswers;
using testing_support::read_file;
using testing_support::TestRun;

// Reads until `wanted` bytes or the end; gives up when nothing comes for the host's patience,
// so a broken writer fails the test instead of hanging it.
std::string read_from(int descriptor, std::size_t wanted) {
    std::string out;
    char buffer[1024];
    while (out.size() < wanted) {
        pollfd ready{descriptor, POLLIN, 0};
        const auto patience_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(TestRun::patience).count();
        if (poll(&ready, 1, static_cast<int>(patience_ms)) <= 0) break;
        const ssize_t n = read(descriptor, buffer, std::min(sizeof buffer, wanted - out.size()));
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

TEST(PageStop, AStopAfterTheOpenLeavesAnEmptyPage) {
    // Given a close request that is already due when the page's statements begin
    TestRun run;
    const PageAnswers answers = page_tests::typical_answers();

    // When the page is written
    run.start([&run, answers](console::Console& c) {
        run.close();
        page_generator::write_page(c, answers);
    });

    // Then the program stops after statement 13, leaving the page created and empty
    EXPECT_TRUE(run.wait_for_end());
    EXPECT_TRUE(run.boxes().empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(run.drive_c() / "Ada Lovelace.html"));
    EXPECT_EQ(read_file(run.drive_c() / "Ada Lovelace.html"), "");
}

TEST(PageStop, AStopDuringARecordLeavesExactlyTheRecordsCompleted) {
    // Given answers that make record 2 longer than a small pipe holds, and the page whole
    PageAnswers answers = page_tests::typical_answers();
    answers.name = std::string(200, '&');
    answers.text_colour = answers.background_colour = answers.font = std::string(255, '&');
    TestRun whole_run;
    page_tests::write_page_on(whole_run, answers);
    const std::string page = read_file(whole_run.drive_c() / (answers.name + ".html"));
    const std::size_t record_1 = page.find("\r\n") + 2;
    const std::size_t records_1_and_2 = page.find("\r\n", record_1) + 2;

    // Given a page name that is a pipe, read by the test, with room for less than record 2
    TestRun run;
    const auto path = run.drive_c() / (answers.name + ".html");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int room = fcntl(reader, F_SETPIPE_SZ, 4096);
    ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);
    if (room < 0 || static_cast<std::size_t>(room) + record_1 + 1 >= records_1_and_2)
        SKIP_OR_FAIL_IN_CI("a pipe this small is not to be had here (" << room << " bytes)");

    // Given a signal that breaks off a write without restarting it
    struct sigaction interrupt {};
    interrupt.sa_handler = +[](int) {};
    sigemptyset(&interrupt.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &interrupt, &before), 0);

    // When the program writes the page, and once the test has read record 1 and the first byte
    // of record 2, so that statement 15 is under way, its write is interrupted and a stop asked
    std::promise<pthread_t> writer;
    run.start([answers, &writer](console::Console& c) {
        writer.set_value(pthread_self());
        page_generator::write_page(c, answers);
    });
    const pthread_t writer_thread = writer.get_future().get();
    std::string got = read_from(reader, record_1 + 1);
    pthread_kill(writer_thread, SIGUSR1);
    run.close();
    got += read_from(reader, page.size());
    close(reader);
    const bool ended = run.wait_for_end();
    sigaction(SIGUSR1, &before, nullptr);

    // Then the interrupted write went on, and the pipe carried records 1 and 2 whole and
    // nothing after them
    EXPECT_TRUE(ended);
    EXPECT_TRUE(run.boxes().empty());
    EXPECT_EQ(got, page.substr(0, records_1_and_2));
}

}  // namespace
