// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>

#include "console/model/picture.h"

namespace model_tests {

// A block of cells as a failing test prints it: "rows 3-3, columns 8-9", or "nothing".
inline std::string describe(const std::optional<console::CellArea>& area) {
    if (!area) return "nothing";
    return "rows " + std::to_string(area->first_row) + "-" + std::to_string(area->last_row) +
           ", columns " + std::to_string(area->first_column) + "-" +
           std::to_string(area->last_column);
}

}  // namespace model_tests
