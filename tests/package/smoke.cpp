// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program of a Debian package the way a user would after installing it, without
// installing it: package_smoke PACKAGE.deb unpacks the package into a temporary root, starts
// its /usr/bin/personal_page in an X server of its own, waits for the first question and
// sends the window a close request, after which the program must end with 0, silently, having
// written nothing.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/e2e/x11/x11_run.h"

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

    X11Run run({.program = program});
    const std::string differences = run.await_question(0);
    check(differences.empty(), "the first question did not show:\n" + differences);

    run.close();
    check(run.exit_code() == 0, "the close request did not end the program with 0");
    const std::string errors = run.errors();
    check(errors.empty(), "the program wrote to standard error: " + errors);
    check(run.new_files().empty(), "a close request during a question wrote a file");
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
