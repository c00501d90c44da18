// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/kinds.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace e2e {

namespace {

bool on_path(const std::string& command) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() &&
            ::access((std::filesystem::path(folder) / command).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool has_all(const Has& kind, const Has& wanted) {
    return (!wanted.primary_selection || kind.primary_selection) &&
           (!wanted.session_end || kind.session_end) && (!wanted.reader || kind.reader) &&
           (!wanted.own_bar || kind.own_bar) && (!wanted.desktop_reader || kind.desktop_reader);
}

}  // namespace

std::string Kind::missing() const {
    for (const std::string& command : needs.commands)
        if (!on_path(command))
            return name + " needs " + command + ", which is not installed (scripts/setup e2e" +
                   (needs.packages.empty() ? "" : "; the kind's own packages: " + needs.packages) +
                   ")";
    return needs.also ? needs.also() : std::string();
}

std::vector<Kind> kinds_with(Program program, Has wanted) {
    std::vector<Kind> chosen;
    for (const Kind* kind : kinds())
        if (kind->program == program && has_all(kind->has, wanted)) chosen.push_back(*kind);
    return chosen;
}

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

}  // namespace e2e
