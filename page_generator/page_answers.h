// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "console/operations.h"

namespace page_generator {

// The seven answers, in the order they are asked; each exactly as the line input produced it.
struct PageAnswers {
    console::Text name;
    console::Text text_colour;
    console::Text background_colour;
    console::Text font;
    console::Text email;
    console::Text age;
    console::Text food;
};

}  // namespace page_generator
