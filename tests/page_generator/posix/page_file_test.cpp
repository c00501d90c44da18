// SPDX-License-Identifier: GPL-2.0-or-later
// The page's statements on a real drive C: the bytes of the page, the escaping of the answers,
// where the page lands, and what each failure leaves behind.
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "page_generator/page_helpers.h"
#include "page_generator/page_records.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

namespace {

// The reports of a run in one line, to bring them back from a child process.
std::string reports_in_a_line(const page_tests::PageWrite& write) {
    std::string line;
    for (const auto& report : write.reports) line += report + " ";
    return line;
}

using page_tests::fixture;
using page_tests::PageAnswers;
using page_tests::Text;
using page_tests::write_page_on;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::TestRun;
using testing_support::write_file;
namespace fs = std::filesystem;

std::vector<std::string> records_of(const std::string& page) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start < page.size();) {
        const auto end = page.find("\r\n", start);
        out.push_back(page.substr(start, end - start));
        start = end == std::string::npos ? page.size() : end + 2;
    }
    return out;
}

// What a failed open leaves: its own report, then one report of 52 for each of statements
// 14 to 20, and none for the close.
std::vector<std::string> after_failed_open(unsigned error) {
    std::vector<std::string> out = {"13:" + std::to_string(error)};
    for (int statement = 14; statement <= 20; ++statement)
        out.push_back(std::to_string(statement) + ":52");
    return out;
}

TEST(PageFile, TypicalAnswersGiveTheExactPage) {
    // Given typical answers
    TestRun run;
    const PageAnswers answers = page_tests::typical_answers();

    // When the page is written
    const auto result = write_page_on(run, answers);

    // Then it holds the seven records byte for byte, and the location message says where
    EXPECT_TRUE(result.ended);
    EXPECT_TRUE(result.reports.empty());
    EXPECT_EQ(read_file(run.drive_c() / "Ada Lovelace.html"), fixture("typical_page.html"));
    EXPECT_EQ(result.location,
              program_texts::location_line((run.drive_c() / "Ada Lovelace.html").string(), true));
}

struct EscapeCase {
    Text PageAnswers::*field;
    Text answer;
    std::size_t record;  // 1 to 7.
    std::string expected;
};

TEST(PageFile, AnswersAreEscapedWhereTheyAreWritten) {
    const std::vector<EscapeCase> cases = {
        {&PageAnswers::name, "<b>Tom & 'Jo'", 1,
         "<HTML><HEAD><TITLE>&lt;b&gt;Tom &amp; &#39;Jo&#39;'s Page</TITLE></HEAD>"},
        {&PageAnswers::name, "a\"b", 2,
         "<BODY text='navy' bgcolor='ivory' font='Georgia'><H1 align='center'>a&quot;b</H1>"},
        {&PageAnswers::text_colour, "red' onload='x", 2,
         "<BODY text='red&#39; onload=&#39;x' bgcolor='ivory' font='Georgia'>"
         "<H1 align='center'>Ada Lovelace</H1>"},
        {&PageAnswers::background_colour, "<>", 2,
         "<BODY text='navy' bgcolor='&lt;&gt;' font='Georgia'><H1 align='center'>Ada "
         "Lovelace</H1>"},
        {&PageAnswers::font, "&amp;", 2,
         "<BODY text='navy' bgcolor='ivory' font='&amp;amp;'><H1 align='center'>Ada "
         "Lovelace</H1>"},
        {&PageAnswers::age, "<3", 4, "Age:&lt;3<br>"},
        {&PageAnswers::food, "fish & chips", 5, "Fav. Food:fish &amp; chips<br>"},
        {&PageAnswers::email, "a'b@c.d", 6, "<a href='mailto:a&#39;b@c.d'>My Email</a>"},
        // Every other byte, control bytes and bytes 128 to 255 among them, stays as typed.
        {&PageAnswers::food, "\x01\t\x1B\x7F\x80\xE9\xFF;#", 5,
         "Fav. Food:\x01\t\x1B\x7F\x80\xE9\xFF;#<br>"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.answer);
        // Given typical answers with one answer replaced
        TestRun run;
        PageAnswers answers = page_tests::typical_answers();
        answers.*row.field = row.answer;

        // When the page is written
        const auto result = write_page_on(run, answers);

        // Then that record holds the answer escaped, and the page still has seven records
        ASSERT_TRUE(result.reports.empty());
        const fs::path page = run.drive_c() / (answers.name + ".html");
        const auto records = records_of(read_file(page));
        ASSERT_EQ(records.size(), 7u);
        EXPECT_EQ(records[row.record - 1], row.expected);
    }
}

TEST(PageFile, AnEmptyNameGivesDotHtmlWithAnEmptyHeading) {
    // Given an empty name
    TestRun run;
    PageAnswers answers = page_tests::typical_answers();
    answers.name.clear();

    // When the page is written
    const auto result = write_page_on(run, answers);

    // Then the page is ".html" in drive C's root, its title and heading without a name
    ASSERT_TRUE(result.reports.empty());
    const auto records = records_of(read_file(run.drive_c() / ".html"));
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0], "<HTML><HEAD><TITLE>'s Page</TITLE></HEAD>");
    EXPECT_EQ(records[1],
              "<BODY text='navy' bgcolor='ivory' font='Georgia'><H1 align='center'></H1>");
}

TEST(PageFile, ANameWithAFolderIsWrittenInThatFolder) {
    struct FolderCase {
        Text name;
        std::string first_record;  // The name stays in it as typed.
    };
    const FolderCase cases[] = {
        {"pages\\Ada", "<HTML><HEAD><TITLE>pages\\Ada's Page</TITLE></HEAD>"},
        {"pages/Ada", "<HTML><HEAD><TITLE>pages/Ada's Page</TITLE></HEAD>"},
        {"pages\\..\\pages\\.\\Ada",
         "<HTML><HEAD><TITLE>pages\\..\\pages\\.\\Ada's Page</TITLE></HEAD>"},
    };
    for (const auto& [name, first_record] : cases) {
        SCOPED_TRACE(name);
        // Given a folder on drive C, and a name that leads into it
        TestRun run;
        fs::create_directory(run.drive_c() / "pages");
        PageAnswers answers = page_tests::typical_answers();
        answers.name = name;

        // When the page is written
        const auto result = write_page_on(run, answers);

        // Then the page is in that folder
        EXPECT_TRUE(result.reports.empty());
        const std::string page = read_file(run.drive_c() / "pages" / "Ada.html");
        EXPECT_EQ(records_of(page).size(), 7u);
        EXPECT_EQ(records_of(page)[0], first_record);
    }
}

TEST(PageFile, UpwardFoldersStopAtDriveC) {
    // Given drive C as a folder inside another
    TempFolder outer;
    fs::create_directory(outer.path() / "c");
    TestRun run(outer.path() / "c");
    PageAnswers answers = page_tests::typical_answers();
    answers.name = "..\\..\\../escape";

    // When the page is written
    const auto result = write_page_on(run, answers);

    // Then it lands in drive C's root, and nothing appears above it
    EXPECT_TRUE(result.reports.empty());
    EXPECT_EQ(records_of(read_file(outer.path() / "c" / "escape.html")).size(), 7u);
    std::vector<fs::path> above;
    for (const auto& entry : fs::directory_iterator(outer.path())) above.push_back(entry.path());
    EXPECT_EQ(above, std::vector<fs::path>{outer.path() / "c"});
}

TEST(PageFile, AnExistingPageIsEmptiedAndWrittenAnew) {
    // Given an older, longer page of the same name
    TestRun run;
    write_file(run.drive_c() / "Ada Lovelace.html", std::string(4000, 'x'));

    // When the page is written
    const auto result = write_page_on(run, page_tests::typical_answers());

    // Then only the new page is in it
    EXPECT_TRUE(result.reports.empty());
    EXPECT_EQ(read_file(run.drive_c() / "Ada Lovelace.html"), fixture("typical_page.html"));
}

struct FailedOpenCase {
    const char* what;
    std::function<void(const fs::path&)> given;
    Text name;
    unsigned error;
    std::string location;  // Below drive C.
};

TEST(PageFile, AFailedOpenIsReportedThenEveryWriteFindsNoFile) {
    const std::vector<FailedOpenCase> cases = {
        {"a missing folder", [](const fs::path&) {}, "missing\\Ada", 76, "missing/Ada.html"},
        {"a folder of the page's name",
         [](const fs::path& c) { fs::create_directory(c / "Ada.html"); }, "Ada", 70, "Ada.html"},
        {"a NUL byte in the name", [](const fs::path&) {}, Text("Ada\0x", 5), 53,
         Text("Ada\0x.html", 10)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Given drive C prepared for the case
        TestRun run;
        row.given(run.drive_c());
        PageAnswers answers = page_tests::typical_answers();
        answers.name = row.name;
        std::vector<fs::path> before;
        for (const auto& entry : fs::recursive_directory_iterator(run.drive_c()))
            before.push_back(entry.path());

        // When the page is written, every report answered Yes
        const auto result = write_page_on(run, answers);

        // Then the open and each of the seven records is reported, and nothing was created
        EXPECT_EQ(result.reports, after_failed_open(row.error));
        std::vector<fs::path> after;
        for (const auto& entry : fs::recursive_directory_iterator(run.drive_c()))
            after.push_back(entry.path());
        EXPECT_EQ(after, before);
        EXPECT_EQ(result.location,
                  program_texts::location_line(run.drive_c().string() + "/" + row.location, false));
    }
}

TEST(PageFile, AFullDeviceFailsEveryRecordFromTheFirst) {
    // Given a page name that leads to a device that is always full
    TestRun run;
    fs::create_symlink("/dev/full", run.drive_c() / "Ada Lovelace.html");

    // When the page is written, every report answered Yes
    const auto result = write_page_on(run, page_tests::typical_answers());

    // Then statement 14 and every later write report error 75, once a statement
    EXPECT_EQ(result.reports, (std::vector<std::string>{"14:75", "15:75", "16:75", "17:75", "18:75",
                                                        "19:75", "20:75"}));
    EXPECT_EQ(result.location,
              program_texts::location_line((run.drive_c() / "Ada Lovelace.html").string(), false));
}

TEST(PageFile, AReadOnlyPageIsRefusedAndStaysUnchanged) {
    // Given a read-only page of the same name, and a child that is an ordinary user
    TempFolder drive;
    fs::permissions(drive.path(), fs::perms(0755));
    write_file(drive.path() / "Ada Lovelace.html", "old page");
    fs::permissions(drive.path() / "Ada Lovelace.html", fs::perms(0444));

    // When the child writes the page, every report answered Yes
    const auto result = testing_support::in_child([&] {
        testing_support::become_nobody();
        TestRun run(drive.path());
        return reports_in_a_line(write_page_on(run, page_tests::typical_answers()));
    });

    // Then the open is refused, the seven writes find no file, and the page keeps its bytes
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "13:70 14:52 15:52 16:52 17:52 18:52 19:52 20:52 ");
    EXPECT_EQ(read_file(drive.path() / "Ada Lovelace.html"), "old page");
}

TEST(PageFile, AWriteCutShortKeepsTheBytesBeforeIt) {
    // Given a child whose files may not grow past the middle of record 4
    TempFolder drive;
    const std::string page = fixture("typical_page.html");
    const auto limit = page.find("Age:") + 2;

    // When the child writes the page, every report answered Yes
    const auto result = testing_support::in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size_limit{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
            throw testing_support::ChildCannot{"cannot limit file sizes"};
        TestRun run(drive.path());
        return reports_in_a_line(write_page_on(run, page_tests::typical_answers()));
    });

    // Then statement 17 and the later ones fail, and the file holds every byte before the limit
    ASSERT_TRUE(result.ran) << result.output;
    EXPECT_EQ(result.output, "17:75 18:75 19:75 20:75 ");
    EXPECT_EQ(read_file(drive.path() / "Ada Lovelace.html"), page.substr(0, limit));
}

}  // namespace
