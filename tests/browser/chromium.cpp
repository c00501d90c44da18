// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/browser/chromium.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "tests/e2e/driver/processes.h"

namespace browser {

namespace {

// Flags that let chromium run here as root, without a GPU, and without any request of its own.
std::vector<std::string> chromium_command(const std::filesystem::path& profile) {
    return {"chromium",
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + profile.string()};
}

// Runs chromium with `arguments`, its standard output into `output`; throws unless it ends with
// 0 in time.
void run_chromium(std::vector<std::string> arguments, const std::filesystem::path& output) {
    e2e::TempFolder profile;
    e2e::TempFolder scratch;
    std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" >\"$OUTPUT\"", "sh"};
    for (std::string& part : chromium_command(profile.path())) argv.push_back(std::move(part));
    for (std::string& part : arguments) argv.push_back(std::move(part));
    // Its D-Bus complaints go to a file of their own; only a failure shows them.
    e2e::Child chromium(argv, {"OUTPUT=" + output.string()}, scratch.path(),
                        scratch.path() / "stderr");
    const std::optional<int> code = chromium.wait_exit();
    if (code != 0)
        throw std::runtime_error("chromium failed (" +
                                 (code ? std::to_string(*code) : std::string("still running")) +
                                 "): " + e2e::read_file(scratch.path() / "stderr"));
}

}  // namespace

std::string file_url(const std::filesystem::path& file) {
    std::string url = "file://";
    for (const char c : std::filesystem::absolute(file).string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            url += escaped;
        }
    }
    return url;
}

std::string dump_dom(const std::filesystem::path& page) {
    e2e::TempFolder scratch;
    const std::filesystem::path dom = scratch.path() / "dom.html";
    run_chromium({"--dump-dom", file_url(page)}, dom);
    return e2e::read_file(dom);
}

void screenshot(const std::filesystem::path& page, const std::filesystem::path& png, int width,
                int height) {
    e2e::TempFolder scratch;
    run_chromium({"--hide-scrollbars",
                  "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                  "--screenshot=" + std::filesystem::absolute(png).string(), file_url(page)},
                 scratch.path() / "out");
    if (!std::filesystem::is_regular_file(png))
        throw std::runtime_error("chromium wrote no screenshot to " + png.string());
}

}  // namespace browser
