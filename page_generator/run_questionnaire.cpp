#include "page_generator/run_questionnaire.h"

#include "page_generator/ask_questions.h"
#include "page_generator/write_page.h"

namespace page_generator {

namespace {

using console::Text;

const Text title = "                      Quorvello:: Tavimbrek";
const Text closing_line = "             Page processed, Thank you for using this program.";

// A display line: fitted to the row, printed, and the line ended.
void print_line(console::Console& c, const Text& text) {
    console_fit_line(c, text);
    console_print(c, text, false);
    console_print(c, "", true);
}

}  // namespace

void run_questionnaire(console::Console& c) {
    using namespace console;
    PageAnswers answers;
    // clang-format off
    console_clear(c);                               statement_check(c, 1);
    console_set_colour(c, 10);                      statement_check(c, 2);
    print_line(c, title);                           statement_check(c, 3);
    console_sleep(c, 1);                            statement_check(c, 4);
    console_clear(c);                               statement_check(c, 5);
    ask_questions(c, answers);                   // statements 6 to 12
    write_page(c, answers);                      // statements 13 to 21
    console_clear(c);                               statement_check(c, 22);
    console_set_colour(c, 14);                      statement_check(c, 23);
    print_line(c, closing_line);                    statement_check(c, 24);
    console_sleep(c, 2);                            statement_check(c, 25);
    print_line(c, location_message(c, answers));    statement_check(c, 26);
    console_sleep(c, 3);                            statement_check(c, 27);
    console_end(c);                              // statement 28
    // clang-format on
}

}  // namespace page_generator
