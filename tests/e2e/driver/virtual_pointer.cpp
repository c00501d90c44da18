// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/virtual_pointer.h"

#include <stdexcept>

namespace e2e {

VirtualPointer::VirtualPointer(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::filesystem::path& stderr_file)
    : helper_(&own_helper_.emplace(argv, environment, stderr_file)) {
    if (helper_->answer() != "ready")
        throw std::runtime_error("the pointer helper did not make its pointer");
}

void VirtualPointer::move(int x, int y, int width, int height) {
    helper_->send("move " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(width) + " " + std::to_string(height) + "\n");
}

void VirtualPointer::button(unsigned code, bool down) {
    helper_->send("button " + std::to_string(code) + (down ? " 1\n" : " 0\n"));
}

void VirtualPointer::sync() {
    helper_->ask("sync\n", "synced");
}

}  // namespace e2e
