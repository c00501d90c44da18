// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows installer as a standard user meets it, under Wine: package_installer MSI VERSION
// REBUILT_MSI NEXT_MSI NEXT_VERSION FILES INSTALLED_VIEW makes a fresh prefix of a standard
// user (whom drive C's root refuses), installs MSI quietly as that user, and checks what it
// put where against FILES (the package's files and its icon): the program in the user's
// programs folder, the Start menu shortcut, the installed apps' entry with its version. The
// installed program then runs the whole road and its page lands in Documents. REBUILT_MSI (the
// same version, built again) and NEXT_MSI (a higher version) each install over it and leave
// one entry; MSI is then refused; the removal takes every file, folder, shortcut and registry
// entry that the installations made, and leaves the page. INSTALLED_VIEW is the helper that
// reads the shortcut and the installed products inside the prefix.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "tests/e2e/wine/standard_user/standard_user.h"

namespace {

using namespace e2e;
using namespace e2e::standard_user;
namespace fs = std::filesystem;

// The upgrade code of every version, the one the installed products are found by.
const std::string upgrade_code = "{191A398F-9FD7-4D97-B73C-4B68207F9168}";

void check(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

// A machine's path as the programs in the prefix spell it: Wine names the root drive Z.
std::string on_drive_z(const fs::path& path) {
    std::string name = "Z:" + fs::absolute(path).string();
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

void give_to_user(const fs::path& path) {
    if (as_root() && ::chown(path.c_str(), nobody, nobody) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to nobody");
}

// Every path under `folder`, relative to it, symbolic links not followed.
std::set<std::string> tree(const fs::path& folder) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

// The lines "name=value" that the helper wrote, several values of a name in their order.
std::multimap<std::string, std::string> view(const fs::path& helper, const fs::path& scratch,
                                             const std::string& command,
                                             const std::string& argument) {
    const fs::path file = scratch / "view";
    fs::remove(file);
    check(
        wine_command({"wine", helper.string(), command, argument, on_drive_z(file)}, scratch) == 0,
        "installed_view " + command + " failed");
    std::multimap<std::string, std::string> values;
    std::string text = read_file(file), line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return values;
}

std::string value(const std::multimap<std::string, std::string>& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? "(none)" : found->second;
}

// Ends the prefix's processes when it goes, however the run ended; made inside the user's
// scope, it ends them as their user.
class PrefixProcesses {
public:
    explicit PrefixProcesses(fs::path folder) : folder_(std::move(folder)) {}
    ~PrefixProcesses() { wine_command({"wineserver", "-k"}, folder_); }
    PrefixProcesses(const PrefixProcesses&) = delete;
    PrefixProcesses& operator=(const PrefixProcesses&) = delete;

private:
    fs::path folder_;
};

struct Arguments {
    fs::path msi;
    std::string version;
    fs::path rebuilt_msi;
    fs::path next_msi;
    std::string next_version;
    fs::path files;
    fs::path helper;
};

// The installed apps know one Personal Page, of `version`, by the product's upgrade code and
// by the entry of the installed apps, with its publisher and the package's icon.
void check_one_installed(const PrefixUser& user, const Arguments& arguments,
                         const fs::path& scratch, const std::string& version) {
    const auto products = view(arguments.helper, scratch, "product", upgrade_code);
    check(products.count("product") == 1,
          std::to_string(products.count("product")) + " products of the upgrade code, not 1");
    check(value(products, "name") == "Personal Page", "the product is " + value(products, "name"));
    check(value(products, "version") == version,
          "the product's version is " + value(products, "version") + ", not " + version);
    check(value(products, "publisher") == "Personal Page maintainers",
          "the product's publisher is " + value(products, "publisher"));
    check(products.count("entry") == 1, std::to_string(products.count("entry")) +
                                            " entries named Personal Page in the installed apps");
    check(value(products, "entry_version") == version,
          "the installed apps' entry says version " + value(products, "entry_version"));
    check(value(products, "entry_publisher") == "Personal Page maintainers",
          "the installed apps' entry names " + value(products, "entry_publisher"));
    // The icon as Windows Installer keeps it for the installed apps, in the user's profile.
    const std::string icon = value(products, "icon");
    const std::string profile = "C:\\users\\" + user.name + "\\";
    check(icon.starts_with(profile), "the product's icon is outside the user's profile: " + icon);
    std::string unix_icon = icon.substr(profile.size());
    for (char& c : unix_icon)
        if (c == '\\') c = '/';
    check(read_file(user.drive_c / "users" / user.name / unix_icon) ==
              read_file(arguments.files / "personal_page.ico"),
          "the product's icon " + icon + " is not the package's");
}

void installer_run(const Arguments& arguments) {
    TempFolder base;
    fs::permissions(base.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path prefix = base.path() / "prefix", home = base.path() / "home",
                   scratch = base.path() / "scratch";
    for (const fs::path& folder : {prefix, home, scratch}) {
        fs::create_directory(folder);
        give_to_user(folder);
    }

    // Given a fresh prefix of a standard user, whom drive C's root refuses
    {
        StandardUser user(prefix, home);
        const PrefixProcesses processes(scratch);
        check(wine_command({"wineboot", "-i"}, scratch) == 0, "wineboot -i failed");
        // Wine's own frame for the window (a managed hidden window stalls for seconds).
        check(wine_command({"wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v",
                            "Managed", "/d", "N", "/f"},
                           scratch) == 0,
              "the prefix's Managed setting failed");
        check(wine_command({"wineserver", "-w"}, scratch) == 0, "the prefix's server did not end");
    }
    const PrefixUser who(prefix);
    if (as_root()) {
        check(::chown(who.drive_c.c_str(), 0, 0) == 0, "drive_c cannot be root's");
    } else {
        fs::permissions(who.drive_c,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    const std::set<std::string> before = tree(who.drive_c);
    const fs::path programs = who.drive_c / "users" / who.name / "AppData" / "Local" / "Programs";
    const fs::path folder = programs / "Personal Page";
    const fs::path start_menu = who.drive_c / "users" / who.name / "AppData" / "Roaming" /
                                "Microsoft" / "Windows" / "Start Menu" / "Programs";
    const std::string windows_folder =
        "C:\\users\\" + who.name + "\\AppData\\Local\\Programs\\Personal Page";
    {
        StandardUser user(prefix, who.documents);
        const PrefixProcesses processes(scratch);

        // When the package is installed quietly by that user
        check(
            wine_command({"wine", "msiexec", "/i", on_drive_z(arguments.msi), "/qn"}, scratch) == 0,
            "msiexec /i ended with an error");

        // Then the program and its texts are in the user's programs folder as packed, the Start
        // menu has the shortcut to it, starting in Documents with the program's icon, and the
        // installed apps know the version
        for (const char* file : {"personal_page.exe", "README.txt", "LICENSE.txt"})
            check(read_file(folder / file) == read_file(arguments.files / file),
                  std::string("the installed ") + file + " is not the package's");
        const fs::path shortcut = start_menu / "Personal Page.lnk";
        check(fs::is_regular_file(shortcut), "no Start menu shortcut " + shortcut.string());
        const auto link = view(arguments.helper, scratch, "shortcut",
                               "C:\\users\\" + who.name +
                                   "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\"
                                   "Personal Page.lnk");
        check(value(link, "target") == windows_folder + "\\personal_page.exe",
              "the shortcut starts " + value(link, "target"));
        std::string working = value(link, "working");
        if (working.ends_with('\\')) working.pop_back();
        check(working == who.documents_windows, "the shortcut starts in " + working);
        check(value(link, "icon").ends_with("\\personal_page.ico,0"),
              "the shortcut's icon is " + value(link, "icon"));
        check_one_installed(who, arguments, scratch, arguments.version);

        // and the installed program runs the whole road, its page landing in Documents (on
        // a display, with a desktop of its own: the prefix's server ends first, taking the
        // desktop of the commands without one, and ends again after)
        check(wine_command({"wineserver", "-w"}, scratch) == 0, "the prefix's server did not end");
        {
            ScopedVariable program("PERSONAL_PAGE_EXE", (folder / "personal_page.exe").string());
            WineRun run;
            const std::string road = road_into_documents(run, who, "Ann", "Ann.html");
            check(road.empty(), "the installed program's road: " + road);
        }
        check(wine_command({"wineserver", "-w"}, scratch) == 0, "the prefix's server did not end");

        // When a rebuild of the same version, then the next version are installed over it
        // Then each time one Personal Page is installed, of that version, in the same place
        for (const auto& [package, version] :
             {std::pair{arguments.rebuilt_msi, arguments.version},
              std::pair{arguments.next_msi, arguments.next_version}}) {
            check(wine_command({"wine", "msiexec", "/i", on_drive_z(package), "/qn"}, scratch) == 0,
                  "msiexec /i " + package.string() + " ended with an error");
            check_one_installed(who, arguments, scratch, version);
            check(fs::is_regular_file(folder / "personal_page.exe"),
                  package.string() + " left no program in " + folder.string());
        }

        // When the older version is installed over the next
        // Then it is refused, and the next stays
        check(
            wine_command({"wine", "msiexec", "/i", on_drive_z(arguments.msi), "/qn"}, scratch) != 0,
            "msiexec /i of the older version over the next succeeded");
        check_one_installed(who, arguments, scratch, arguments.next_version);

        // When it is removed
        check(wine_command({"wine", "msiexec", "/x", on_drive_z(arguments.next_msi), "/qn"},
                           scratch) == 0,
              "msiexec /x ended with an error");

        // Then no product, entry or key of the program is left
        const auto products = view(arguments.helper, scratch, "product", upgrade_code);
        check(products.count("product") == 0, "a product of the upgrade code is left");
        check(products.count("entry") == 0, "an entry of the installed apps is left");
        check(value(products, "key") == "none", "HKCU\\Software\\Personal Page is left");
    }

    // and drive C holds exactly what it held before, but for Windows Installer's own folders
    // (its cache of packages and of their icons, empty now); the page stays in Documents
    const std::set<std::string> installer_own = {
        "windows/Installer", "users/" + who.name + "/AppData/Roaming/Microsoft/Installer"};
    for (const std::string& path : tree(who.drive_c))
        check(before.contains(path) || installer_own.contains(path), "the removal left " + path);
    for (const std::string& path : before)
        check(fs::exists(who.drive_c / path) || fs::is_symlink(who.drive_c / path),
              "the removal took " + path + ", which was there before");
    check(!fs::exists(programs), "the removal left " + programs.string());
    check(read_file(who.documents / "Ann.html") == page_of("Ann"),
          "the removal took the page the user wrote");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: package_installer MSI VERSION REBUILT_MSI NEXT_MSI NEXT_VERSION "
                     "FILES INSTALLED_VIEW\n");
        return 2;
    }
    try {
        installer_run({argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]});
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "package_installer: %s\n", failure.what());
        return 1;
    }
    std::printf(
        "package_installer: %s installed for a standard user, ran the whole road into "
        "Documents, was replaced by its rebuild and by %s, refused after it, and removed "
        "without a trace\n",
        argv[1], argv[4]);
    return 0;
}
