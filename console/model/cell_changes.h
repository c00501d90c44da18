// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>

#include "console/model/picture.h"
#include "console/model/text_screen.h"

namespace console {

// The cells that differ between the screen a picture shows (`painted`, in `painted_phase`) and
// the screen due now (`shown`, in `now`): the changed cells, the rows whose blinking text turned,
// and the cursor's old and new cells. Nothing when the picture is up to date.
std::optional<CellArea> changed_cells(const TextScreen& painted, BlinkPhase painted_phase,
                                      const TextScreen& shown, BlinkPhase now);

// Whether any cell of the screen has blinking text.
bool has_blinking_text(const TextScreen& screen);

}  // namespace console
