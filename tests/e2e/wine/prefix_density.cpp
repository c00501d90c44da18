// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/wine/prefix_density.h"

#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"

namespace e2e {

namespace {

// Runs Wine's reg.exe in the prefix, then waits for the prefix's server to end, so that the
// next program starts a desktop of its own on its own display.
bool change_registry(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"wine", "reg"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Child reg(argv, {"WINEDEBUG=-all", "DISPLAY"}, "/");
    const bool done = reg.wait_exit() == 0;
    Child server({"wineserver", "-w"}, {}, "/");
    return server.wait_exit() == 0 && done;
}

}  // namespace

PrefixDensity::PrefixDensity(int dpi) {
    set_ = change_registry({"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t",
                            "REG_DWORD", "/d", std::to_string(dpi), "/f"});
}

PrefixDensity::~PrefixDensity() {
    change_registry({"delete", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/f"});
}

}  // namespace e2e
