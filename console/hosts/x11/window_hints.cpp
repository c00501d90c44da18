// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/x11/window_hints.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/model/icon.h"

namespace console::x11 {

namespace {

// The flags of WM_SIZE_HINTS.
constexpr std::uint32_t program_position = 1u << 2;
constexpr std::uint32_t program_size = 1u << 3;
constexpr std::uint32_t minimum_size = 1u << 4;
constexpr std::uint32_t maximum_size = 1u << 5;

long overlap(Rect a, Rect b) {
    const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? static_cast<long>(w) * h : 0;
}

}  // namespace

int density_factor(const char* resources) {
    if (!resources) return 1;
    constexpr std::string_view name = "Xft.dpi:";
    std::string_view rest = resources;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.substr(0, name.size()) != name) continue;
        line.remove_prefix(name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        const std::string value(line);
        char* after = nullptr;
        const double dpi = std::strtod(value.c_str(), &after);
        if (after == value.c_str() || !(dpi >= 96)) return 1;
        return std::min(whole_factor(static_cast<int>(dpi), 96), 8);
    }
    return 1;
}

std::array<std::uint32_t, 18> normal_hints(const SizeHints& hints) {
    std::array<std::uint32_t, 18> values{};
    const auto w = static_cast<std::uint32_t>(hints.width);
    const auto h = static_cast<std::uint32_t>(hints.height);
    values[0] = program_size;
    values[3] = w;
    values[4] = h;
    if (hints.position) {
        values[0] |= program_position;
        values[1] = static_cast<std::uint32_t>(hints.position->x);
        values[2] = static_cast<std::uint32_t>(hints.position->y);
    }
    if (hints.fixed) {
        values[0] |= minimum_size | maximum_size;
        values[5] = values[7] = w;
        values[6] = values[8] = h;
    }
    return values;
}

std::vector<std::uint32_t> icon_property(const std::vector<int>& sizes) {
    std::vector<std::uint32_t> values;
    for (const int size : sizes) {
        values.push_back(static_cast<std::uint32_t>(size));
        values.push_back(static_cast<std::uint32_t>(size));
        for (const std::uint32_t pixel : icon_pixels(size)) values.push_back(0xFF000000u | pixel);
    }
    return values;
}

std::string class_property(const std::string& instance, const std::string& class_name) {
    std::string value = instance;
    value += '\0';
    value += class_name;
    value += '\0';
    return value;
}

std::optional<Rect> monitor_of(const std::vector<Rect>& monitors, Rect window) {
    if (monitors.empty()) return std::nullopt;
    Rect best = monitors.front();
    long most = 0;
    for (const Rect& monitor : monitors) {
        if (const long shared = overlap(monitor, window); shared > most) {
            most = shared;
            best = monitor;
        }
    }
    return best;
}

Rect centred_on(Rect monitor, int width, int height) {
    return {monitor.x + (monitor.width - width) / 2, monitor.y + (monitor.height - height) / 2,
            width, height};
}

}  // namespace console::x11
