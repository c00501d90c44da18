// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/operations.h"

namespace page_generator {

// The whole program: title, the seven questions, the page, the closing lines, the end prompt.
// It never returns: it ends inside console_end, or the runtime stops its thread.
void run_questionnaire(console::Console& console);

}  // namespace page_generator
