// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/operations.h"
#include "page_generator/page_answers.h"

namespace page_generator {

// Statements 6 to 12: one question each, its answer into its field.
void ask_questions(console::Console& console, PageAnswers& answers);

}  // namespace page_generator
