// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/operations.h"
#include "page_generator/page_answers.h"

namespace page_generator {

// The page file's name: drive C's root, the name answer byte for byte, ".html".
console::Text page_path(const PageAnswers& answers);

// An answer as the page's markup may hold it: & < > ' " become entities, every other byte
// stays as typed, so that an answer never rewrites the markup around it.
console::Text html_escaped(const console::Text& answer);

}  // namespace page_generator
