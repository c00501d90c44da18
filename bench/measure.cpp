// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/measure.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace bench {

namespace {

// Nearest rank: the smallest sample that at least `fraction` of the samples do not exceed.
double rank(const std::vector<double>& sorted, double fraction) {
    const auto n = static_cast<double>(sorted.size());
    const auto index = static_cast<std::size_t>(std::max(1.0, std::ceil(fraction * n))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool poll_until(const std::function<bool()>& done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Summary summarise(std::vector<double> samples) {
    Summary s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.count = samples.size();
    s.min = samples.front();
    s.median = rank(samples, 0.5);
    s.p90 = rank(samples, 0.9);
    s.p99 = rank(samples, 0.99);
    s.max = samples.back();
    return s;
}

bool Patch::uniform() const {
    return std::all_of(pixels.begin(), pixels.end(),
                       [&](std::uint32_t p) { return p == pixels.front(); });
}

bool Patch::contains(std::uint32_t colour) const {
    return std::find(pixels.begin(), pixels.end(), colour) != pixels.end();
}

Patch grab(Display* display, Window window, int x, int y, int width, int height) {
    Patch patch;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return patch;
    patch.width = width;
    patch.height = height;
    patch.pixels.resize(static_cast<std::size_t>(width * height));
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            std::uint32_t value = 0;
            if (direct)
                std::memcpy(&value, image->data + row * image->bytes_per_line + column * 4, 4);
            else
                value = static_cast<std::uint32_t>(XGetPixel(image, column, row));
            patch.pixels[static_cast<std::size_t>(row * width + column)] = value & 0xFFFFFF;
        }
    }
    XDestroyImage(image);
    return patch;
}

Patch grab_cell(Display* display, Window window, int row, int column) {
    return grab(display, window, (column - 1) * cell_width, (row - 1) * 16, cell_width,
                cell_rows_looked_at);
}

void tap(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

void key_down(Display* display, KeySym symbol) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), True, CurrentTime);
    XFlush(display);
}

void key_up(Display* display, KeySym symbol) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), False, CurrentTime);
    XFlush(display);
}

std::optional<CpuUse> cpu_use(pid_t pid) {
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    const std::string stat = read_text(process / "stat");
    // The fields after the command name, which may itself hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    CpuUse use;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n == 14 || n == 15) use.ticks += std::stol(field);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
        std::istringstream schedstat(read_text(task.path() / "schedstat"));
        long long run_ns = 0, wait_ns = 0;
        long runs = 0;
        if (schedstat >> run_ns >> wait_ns >> runs) {
            use.run_time += std::chrono::nanoseconds(run_ns);
            use.runs += runs;
        }
    }
    if (error) return std::nullopt;
    return use;
}

std::optional<long> peak_resident_kib(pid_t pid) {
    std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return std::nullopt;
}

std::optional<long> proportional_kib(pid_t pid) {
    std::istringstream rollup(read_text("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    return std::nullopt;
}

long ticks_per_second() {
    return ::sysconf(_SC_CLK_TCK);
}

std::string load_average() {
    std::istringstream fields(read_text("/proc/loadavg"));
    std::string one, five, fifteen;
    fields >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
