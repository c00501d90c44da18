// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A standard user of Windows under Wine, whom drive C's root refuses as current Windows
// refuses every standard user: the prefix is that user's, its drive_c another's (root's when
// the test runs as root, whom no mode bit stops; otherwise it has no write bits), and the
// user's Documents folder is the home the prefix was made with. For the standard user's runs
// in tests/e2e/wine and the installer's in tests/package.
#include <grp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/wine/wine_run.h"

namespace e2e::standard_user {

// nobody, on Debian: the prefix's user when the test runs as root.
constexpr uid_t nobody = 65534;

inline bool as_root() {
    return ::geteuid() == 0;
}

// The user's folder of a prefix, as Wine made it.
struct PrefixUser {
    std::filesystem::path drive_c;
    std::string name;                 // The user's folder in C:\users.
    std::filesystem::path documents;  // Where the user's Documents folder is on this machine.
    std::string documents_windows;    // And how the program names it.

    explicit PrefixUser(const std::filesystem::path& prefix) : drive_c(prefix / "drive_c") {
        for (const std::string& entry : entries(drive_c / "users"))
            if (entry != "Public") name = entry;
        // Wine links the user's Documents to the home the prefix was made with.
        documents = std::filesystem::canonical(drive_c / "users" / name / "Documents");
        documents_windows = "C:\\users\\" + name + "\\Documents";
    }
};

// An environment variable set for as long as this lives, then as it was.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// For as long as it lives, the Wine programs that the test starts are the standard user's:
// in the user's prefix and home, without Wine's menu entries (which it would write into the
// home), and, when the test runs as root, as nobody. The test takes nobody's effective user
// only, keeping root's as its saved one, so that its children are nobody through and through
// and it is root again afterwards.
class StandardUser {
public:
    StandardUser(const std::filesystem::path& prefix, const std::filesystem::path& home)
        : prefix_("WINEPREFIX", prefix.string()),
          home_("HOME", home.string()),
          menus_("WINEDLLOVERRIDES", "winemenubuilder.exe=d"),
          debug_("WINEDEBUG", "-all") {
        if (!as_root()) return;
        switched_ = true;
        groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        if (::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0 ||
            ::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, 0) != 0 ||
            ::setresuid(nobody, nobody, 0) != 0)
            throw std::runtime_error(std::string("cannot become nobody: ") + std::strerror(errno));
    }
    ~StandardUser() {
        // Root again, which the saved user allows; a test that cannot be root again must not
        // go on as nobody.
        if (switched_ && (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
                          ::setgroups(groups_.size(), groups_.data()) != 0))
            std::abort();
    }
    StandardUser(const StandardUser&) = delete;
    StandardUser& operator=(const StandardUser&) = delete;

private:
    ScopedVariable prefix_;
    ScopedVariable home_;
    ScopedVariable menus_;
    ScopedVariable debug_;
    bool switched_ = false;
    std::vector<gid_t> groups_;  // Root's, to be had again.
};

// Runs a Wine command of the user's (wineboot, reg, msiexec, a helper) with no display: its
// exit code. A program then started on a display gets a desktop of its own there only once
// the prefix's server has ended (`wineserver -w`).
inline std::optional<int> wine_command(const std::vector<std::string>& argv,
                                       const std::filesystem::path& folder) {
    Child child(argv, {"DISPLAY", "WAYLAND_DISPLAY"}, folder);
    return child.wait_exit();
}

// The answers of a standard user's road, with the name `name`, and the page they give.
inline std::array<std::string, 7> answers_named(const std::string& name) {
    return {name, "teal", "white", "Arial", "ann@example.org", "42", "Soup"};
}
inline std::string page_of(const std::string& name) {
    return "<HTML><HEAD><TITLE>" + name + "'s Page</TITLE></HEAD>\r\n" +
           "<BODY text='teal' bgcolor='white' font='Arial'><H1 align='center'>" + name +
           "</H1>\r\n<br>\r\nAge:42<br>\r\nFav. Food:Soup<br>\r\n"
           "<a href='mailto:ann@example.org'>My Email</a>\r\n</BODY></HTML>\r\n";
}

// The whole road of a standard user whose page, named `name`, lands in Documents as `file`:
// the questions answered, the closing lines naming the page there as written, the end
// prompt's key, exit code 0 and the page's bytes. Empty, or what went wrong.
inline std::string road_into_documents(WineRun& run, const PrefixUser& user,
                                       const std::string& name, const std::string& file) {
    if (std::string failed = run.answer(answers_named(name)); !failed.empty()) return failed;
    const std::string location =
        program_texts::location_line(user.documents_windows + "\\" + file, true);
    if (std::string failed = run.await_closing(2, location, true); !failed.empty())
        return "the closing lines: " + failed;
    run.type(" ");
    if (const std::optional<int> code = run.exit_code(); code != 0)
        return "the program ended with " + (code ? std::to_string(*code) : "nothing") + ": " +
               run.errors();
    if (read_file(user.documents / file) != page_of(name))
        return "Documents holds no page of its records as " + file;
    return {};
}

}  // namespace e2e::standard_user
