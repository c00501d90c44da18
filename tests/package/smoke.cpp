// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program of a Debian package the way a user would after installing it, without
// installing it: package_smoke PACKAGE.deb unpacks the package into a temporary root, starts
// its /usr/bin/personal_page in an X server of its own, waits for the first question and
// sends the window a close request, after which the program must end with 0, silently, having
// written nothing.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/e2e/program_run.h"

namespace {

using namespace e2e;

void check(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

void smoke(const std::filesystem::path& package) {
    TempFolder root;
    Child unpack({"dpkg-deb", "-x", package.string(), root.path().string()}, {}, "/");
    check(unpack.wait_exit() == 0, "dpkg-deb -x " + package.string() + " failed");
    const std::filesystem::path program = root.path() / "usr" / "bin" / "personal_page";
    check(std::filesystem::is_regular_file(program), "the package has no usr/bin/personal_page");

    XServer server;
    XSession x(server.display());
    TempFolder drive_c;
    TempFolder scratch;
    Child run({program.string()},
              {"DISPLAY=" + server.display(), "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}, drive_c.path(),
              scratch.path() / "stderr");
    const Window window = x.wait_window("Untitled");

    console::TextScreen first_question;
    first_question.set_colour(light_green);
    first_question.print(questions[0] + "? ", false);
    first_question.show_cursor(true);
    const std::string differences = await_screen(x, window, first_question);
    check(differences.empty(), "the first question did not show:\n" + differences);

    x.request_close(window);
    const std::optional<int> code = run.wait_exit();
    check(code == 0, "the close request did not end the program with 0");
    const std::string errors = read_file(scratch.path() / "stderr");
    check(errors.empty(), "the program wrote to standard error: " + errors);
    check(entries(drive_c.path()).empty(), "a close request during a question wrote a file");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_smoke PACKAGE.deb\n");
        return 2;
    }
    try {
        smoke(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "package_smoke: %s\n", failure.what());
        return 1;
    }
    std::printf("package_smoke: %s ran to its first question and closed with 0\n", argv[1]);
    return 0;
}
