// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/operations.h"
#include "page_generator/page_answers.h"

namespace page_generator {

// Statements 13 to 21: creates the page file named after the name and writes its seven records
// through file number 1.
void write_page(console::Console& console, const PageAnswers& answers);

// The second closing line: where the page is, or that it could not be written there.
console::Text location_message(console::Console& console, const PageAnswers& answers);

}  // namespace page_generator
