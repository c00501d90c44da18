// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program as a standard user of current Windows meets it, under Wine: drive C's
// root refuses the user (access denied), so the page lands in the user's Documents folder and
// the closing lines say so; where Documents refuses too, where the name is taken in the root,
// or where the page is in a folder, the page keeps its error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "support/skip.h"
#include "tests/e2e/wine/standard_user/standard_user.h"
#include "tests/e2e/wine/wine_run.h"

namespace e2e {
namespace {

using namespace program_texts;
using namespace standard_user;
namespace fs = std::filesystem;

// The prefix of a standard user that scripts/test-windows prepares beside the shared one: its
// drive C's root belongs to another user (root, when the test runs as root; otherwise nobody
// may write it), and its Documents folder is a home of its own.
fs::path user_prefix() {
    const char* prefix = std::getenv("PERSONAL_PAGE_USER_PREFIX");
    return prefix ? prefix : "";
}

// Changes drive C's root as its owner: root, or without root the user, who may write there
// only for the moment.
void in_drive_c_root(const PrefixUser& user, const std::function<void()>& change) {
    if (!as_root()) fs::permissions(user.drive_c, fs::perms::owner_write, fs::perm_options::add);
    change();
    if (!as_root()) fs::permissions(user.drive_c, fs::perms::owner_write, fs::perm_options::remove);
}

class WineStandardUser : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || user_prefix().empty())
            SKIP_OR_FAIL_IN_CI(
                "scripts/test-windows names the .exe (PERSONAL_PAGE_EXE) and the standard "
                "user's prefix (PERSONAL_PAGE_USER_PREFIX)");
        user_.emplace(user_prefix());
        documents_before_ = entries(user_->documents);
        drive_c_before_ = entries(user_->drive_c);
    }
    void TearDown() override {
        if (!user_) return;
        // What the scenario made goes, so that the next finds the prefix as it was.
        fs::permissions(user_->documents, fs::perms::owner_all, fs::perm_options::add);
        for (const std::string& name : made_in(user_->documents, documents_before_))
            fs::remove_all(user_->documents / name);
        in_drive_c_root(*user_, [&] {
            for (const std::string& name : made_in(user_->drive_c, drive_c_before_)) {
                fs::permissions(user_->drive_c / name, fs::perms::owner_all, fs::perm_options::add);
                fs::remove_all(user_->drive_c / name);
            }
        });
    }

    static std::vector<std::string> made_in(const fs::path& folder,
                                            const std::vector<std::string>& before) {
        std::vector<std::string> made;
        for (const std::string& name : entries(folder))
            if (!std::binary_search(before.begin(), before.end(), name)) made.push_back(name);
        return made;
    }
    std::vector<std::string> new_in_documents() const {
        return made_in(user_->documents, documents_before_);
    }
    std::vector<std::string> new_in_drive_c() const {
        return made_in(user_->drive_c, drive_c_before_);
    }

    std::optional<PrefixUser> user_;
    std::vector<std::string> documents_before_;
    std::vector<std::string> drive_c_before_;
};

struct RoadRow {
    const char* label;
    std::string name;  // As typed.
    std::string file;  // The page's file name in Documents.
};

void PrintTo(const RoadRow& row, std::ostream* out) {
    *out << row.label;
}

class WineStandardUserRoad : public WineStandardUser,
                             public testing::WithParamInterface<RoadRow> {};

TEST_P(WineStandardUserRoad, TheRootRefusesTheUserAndThePageLandsInDocumentsWithItsBytes) {
    // Given a standard user, whom the system refuses a new file in drive C's root with
    // access denied, as current Windows does
    const RoadRow& row = GetParam();
    StandardUser standard_user(user_prefix(), user_->documents);
    WineRun run;
    EXPECT_EQ(5, run.run_helper("create_file", {"c:\\" + row.file}))
        << "the prefix's user must be refused drive C's root with access denied (5)";

    // When the seven questions are answered, the name naming a file in the root
    // Then the closing lines name the page in Documents as written, the end prompt's key ends
    // with 0, the page holds its seven records there, and nothing else was made there nor in
    // drive C
    ASSERT_EQ("", road_into_documents(run, *user_, row.name, row.file));
    EXPECT_EQ(std::vector<std::string>{row.file}, new_in_documents());
    EXPECT_EQ(std::vector<std::string>{}, new_in_drive_c());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WineStandardUserRoad,
    testing::Values(RoadRow{"PlainName", "Ann", "Ann.html"},
                    // The system resolves the name first: ".." at the root stays there.
                    RoadRow{"ANameThatClimbsToTheRoot", "..\\Bo", "Bo.html"}),
    [](const testing::TestParamInfo<RoadRow>& info) { return info.param.label; });

// The user's Documents folder moved, for as long as this lives, to a folder of Documents
// named outside the system's code page, as a user named in another script has it; put back
// afterwards. Made by the user, whose folder it is. Wine reads the machine's file names and its own
// command line in the locale's character set: UTF-8 here.
class DocumentsMoved {
public:
    DocumentsMoved(const PrefixUser& user, const std::string& folder, const fs::path& scratch)
        : locale_("LC_ALL", "C.UTF-8"), scratch_(scratch) {
        fs::create_directory(user.documents / folder);
        set(user.documents_windows + "\\" + folder);
    }
    ~DocumentsMoved() { set("%USERPROFILE%\\Documents"); }
    DocumentsMoved(const DocumentsMoved&) = delete;
    DocumentsMoved& operator=(const DocumentsMoved&) = delete;

private:
    // Where the user's shell finds Documents; the program started next gets its own desktop.
    void set(const std::string& folder) {
        wine_command({"wine", "reg", "add", user_shell_folders, "/v", "Personal", "/t",
                      "REG_EXPAND_SZ", "/d", folder, "/f"},
                     scratch_);
        wine_command({"wineserver", "-w"}, scratch_);
    }
    static constexpr const char* user_shell_folders =
        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

    ScopedVariable locale_;
    fs::path scratch_;
};

TEST_F(WineStandardUser,
       ADocumentsFolderNamedOutsideTheCodePageTakesThePageAndShowsAsQuestionMarks) {
    // Given a standard user whose Documents folder is named in Cyrillic, which Windows-1252
    // (the prefix's code page) has no letters for
    const std::string folder = "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";  // Папка, in UTF-8.
    StandardUser standard_user(user_prefix(), user_->documents);
    const DocumentsMoved moved(*user_, folder, user_->documents);
    PrefixUser in_folder = *user_;
    in_folder.documents /= folder;
    in_folder.documents_windows += "\\?????";

    // When the road is taken with a name that names a file in the root
    // Then the page lands in that folder with its bytes, and the closing lines name it with a
    // "?" for each letter that the code page lacks
    WineRun run;
    EXPECT_EQ("", road_into_documents(run, in_folder, "Ann", "Ann.html"));
}

TEST_F(WineStandardUser, WithDocumentsRefusedTooTheRootsErrorStandsAndTheLineSaysSo) {
    // Given a standard user whose Documents folder refuses the page too
    fs::permissions(user_->documents,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    StandardUser standard_user(user_prefix(), user_->documents);
    WineRun run;
    ASSERT_EQ("", run.answer(answers_named("Ann")));

    // When every report is answered Yes
    // Then the open reports the root's 70 in statement 13, each write 52, and the closing lines
    // say that the page could not be written to the root; no page exists anywhere
    ASSERT_EQ("", run.answer_box(open_report(70, "Permission denied"), BoxReply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box(write_report(statement), BoxReply::enter))
            << "statement " << statement;
    ASSERT_EQ("", run.await_closing(2, location_line("c:\\Ann.html", false), true));
    run.type(" ");
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, new_in_documents());
    EXPECT_EQ(std::vector<std::string>{}, new_in_drive_c());
}

struct KeptRow {
    const char* label;
    std::string name;  // As typed.
    std::function<void(const PrefixUser&)> given;
    Report report;
    std::string kept;  // The entry of drive C that must keep its bytes, or nothing.
};

void PrintTo(const KeptRow& row, std::ostream* out) {
    *out << row.label;
}

class WineStandardUserKeepsTheError : public WineStandardUser,
                                      public testing::WithParamInterface<KeptRow> {};

TEST_P(WineStandardUserKeepsTheError, NothingGoesToDocuments) {
    // Given a standard user, and drive C prepared for the case: an entry of the page's name in
    // the root, or a folder that refuses the user
    const KeptRow& row = GetParam();
    in_drive_c_root(*user_, [&] { row.given(*user_); });
    const std::string kept_before =
        row.kept.empty() || !fs::is_regular_file(user_->drive_c / row.kept)
            ? ""
            : read_file(user_->drive_c / row.kept);
    StandardUser standard_user(user_prefix(), user_->documents);
    WineRun run;
    ASSERT_EQ("", run.answer(answers_named(row.name)));

    // When the report of the open comes, and is answered No
    ASSERT_EQ("", run.answer_box(row.report, BoxReply::n_key));

    // Then the program ends with 0, Documents has no page, and drive C is as it was
    EXPECT_EQ(0, run.exit_code()) << run.errors();
    EXPECT_EQ(std::vector<std::string>{}, new_in_documents());
    if (!kept_before.empty()) {
        EXPECT_EQ(kept_before, read_file(user_->drive_c / row.kept));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WineStandardUserKeepsTheError,
    testing::Values(
        KeptRow{"AReadOnlyPageInTheRoot", "Ann",
                [](const PrefixUser& user) {
                    std::ofstream(user.drive_c / "Ann.html", std::ios::binary) << "old page";
                    fs::permissions(user.drive_c / "Ann.html", fs::perms::owner_read |
                                                                   fs::perms::group_read |
                                                                   fs::perms::others_read);
                },
                open_report(70, "Permission denied"), "Ann.html"},
        KeptRow{"AFolderOfThePagesNameInTheRoot", "Ann",
                [](const PrefixUser& user) { fs::create_directory(user.drive_c / "Ann.html"); },
                open_report(70, "Permission denied"), ""},
        KeptRow{"AFolderThatRefusesTheUser", "site\\Ann",
                [](const PrefixUser& user) {
                    fs::create_directory(user.drive_c / "site");
                    if (!as_root())
                        fs::permissions(user.drive_c / "site", fs::perms::owner_write,
                                        fs::perm_options::remove);
                },
                open_report(70, "Permission denied"), ""},
        KeptRow{"AMissingFolder", "nofolder\\Ann", [](const PrefixUser&) {}, path_not_found(), ""}),
    [](const testing::TestParamInfo<KeptRow>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
