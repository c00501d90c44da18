// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_generator/ask_questions.h"

namespace page_generator {

namespace {

void ask(console::Console& console, const char* question, console::Text& answer) {
    console_print(console, question, false);
    console_print(console, "? ", false);
    console_input(console, answer);  // A stop while the answer is read ends the program here.
}

}  // namespace

void ask_questions(console::Console& console, PageAnswers& answers) {
    using console::statement_check;
    ask(console, "Please enter your name (displayed at top of page):", answers.name);
    statement_check(console, 6);
    ask(console, "Page will be displayed in what color letters?", answers.text_colour);
    statement_check(console, 7);
    ask(console, "Page background color will be:", answers.background_colour);
    statement_check(console, 8);
    ask(console, "Please, state a font type:", answers.font);
    statement_check(console, 9);
    ask(console, "Please enter your e-mail:", answers.email);
    statement_check(console, 10);
    ask(console, "Specify an age:", answers.age);
    statement_check(console, 11);
    ask(console, "Please state your favorite food:", answers.food);
    statement_check(console, 12);
}

}  // namespace page_generator
