// SPDX-License-Identifier: GPL-2.0-or-later
// Drive C as a folder: where a page name lands inside it. Pure, so that every system's build
// can test it.
#include "console/files/drive_c.h"

#include <string_view>
#include <vector>

#include "console/model/code_page.h"
#include "console/model/errors.h"

namespace console {

namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::filesystem::path resolve_on_drive_c(const std::filesystem::path& drive_c, const Text& name,
                                         unsigned& error) {
    error = 0;
    std::string_view rest(name);
    // Drive C is the only drive; its name, in either case, may stand before the path.
    if (rest.size() >= 2 && rest[1] == ':' && is_ascii_letter(rest[0])) {
        if (rest[0] != 'c' && rest[0] != 'C') error = error_device_unavailable;
        rest.remove_prefix(2);
    }
    if (error == 0 && rest.find('\0') != std::string_view::npos) error = error_file_not_found;

    // The folders below drive C's root, as the separators and the dots leave them.
    std::vector<std::string_view> components;
    while (!rest.empty()) {
        const auto end = rest.find_first_of("\\/");
        const auto component = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::filesystem::path path = drive_c;
    for (const auto component : components) path /= utf8_from_windows_1252(component);
    return path;
}

}  // namespace console
