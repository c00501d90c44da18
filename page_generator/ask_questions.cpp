#include "page_generator/ask_questions.h"

namespace page_generator {

namespace {

void ask(console::Console& c, const char* question, console::Text& answer) {
    console_print(c, question, false);
    console_print(c, "? ", false);
    console_input(c, answer);  // A stop while the answer is read ends the program here.
}

}  // namespace

void ask_questions(console::Console& c, PageAnswers& answers) {
    using console::statement_check;
    // clang-format off
    ask(c, "Please enter your name (displayed at top of page):", answers.name);  statement_check(c, 6);
    ask(c, "Page will be displayed in what color letters?", answers.text_colour);  statement_check(c, 7);
    ask(c, "Page background color will be:", answers.background_colour);        statement_check(c, 8);
    ask(c, "Please, state a font type:", answers.font);                          statement_check(c, 9);
    ask(c, "Please enter your e-mail:", answers.email);                          statement_check(c, 10);
    ask(c, "Specify an age:", answers.age);                                      statement_check(c, 11);
    ask(c, "Please state your favorite food:", answers.food);                    statement_check(c, 12);
    // clang-format on
}

}  // namespace page_generator
