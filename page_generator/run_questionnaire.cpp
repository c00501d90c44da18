// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_generator/run_questionnaire.h"

#include "page_generator/ask_questions.h"
#include "page_generator/write_page.h"

namespace page_generator {

namespace {

using console::Text;

const Text title = "                      Quorvello:: Tavimbrek";
const Text closing_line = "             Page processed, Thank you for using this program.";

// A display line: fitted to the row, printed, and the line ended.
void print_line(console::Console& console, const Text& text) {
    console_fit_line(console, text);
    console_print(console, text, false);
    console_print(console, "", true);
}

}  // namespace

void run_questionnaire(console::Console& console) {
    using namespace console;
    PageAnswers answers;
    // clang-format off
    console_clear(console);                                   statement_check(console, 1);
    console_set_colour(console, 10);                          statement_check(console, 2);
    print_line(console, title);                               statement_check(console, 3);
    console_sleep(console, 1);                                statement_check(console, 4);
    console_clear(console);                                   statement_check(console, 5);
    ask_questions(console, answers);                          // statements 6 to 12
    write_page(console, answers);                             // statements 13 to 21
    console_clear(console);                                   statement_check(console, 22);
    console_set_colour(console, 14);                          statement_check(console, 23);
    print_line(console, closing_line);                        statement_check(console, 24);
    console_sleep(console, 2);                                statement_check(console, 25);
    print_line(console, location_message(console, answers));  statement_check(console, 26);
    console_sleep(console, 3);                                statement_check(console, 27);
    console_end(console);                                     // statement 28
    // clang-format on
}

}  // namespace page_generator
