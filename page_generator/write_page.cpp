#include "page_generator/write_page.h"

#include "page_generator/page_records.h"

namespace page_generator {

namespace {

const console::Text message_indent(20, ' ');

}  // namespace

void write_page(console::Console& c, const PageAnswers& a) {
    using namespace console;
    const auto h = html_escaped;
    // One statement a row, as the page's records read; each record is put together before its
    // file_print. The page is always file number 1.
    // clang-format off
    file_open_output(c, page_path(a), 1);                                   statement_check(c, 13);
    file_print(c, 1, "<HTML><HEAD><TITLE>" + h(a.name) + "'s Page</TITLE></HEAD>", true);
                                                                            statement_check(c, 14);
    file_print(c, 1, "<BODY text='" + h(a.text_colour) + "' bgcolor='" + h(a.background_colour) +
                     "' font='" + h(a.font) + "'><H1 align='center'>" + h(a.name), false);
    file_print(c, 1, "</H1>", true);                                        statement_check(c, 15);
    file_print(c, 1, "<br>", true);                                         statement_check(c, 16);
    file_print(c, 1, "Age:" + h(a.age) + "<br>", true);                     statement_check(c, 17);
    file_print(c, 1, "Fav. Food:" + h(a.food) + "<br>", true);              statement_check(c, 18);
    file_print(c, 1, "<a href='mailto:" + h(a.email) + "'>My Email</a>", true);
                                                                            statement_check(c, 19);
    file_print(c, 1, "</BODY></HTML>", true);                               statement_check(c, 20);
    file_close(c, 1);                                                       statement_check(c, 21);
    // clang-format on
}

console::Text location_message(console::Console& c, const PageAnswers& answers) {
    // Where the page really is, and whether every record reached it.
    const bool written = c.files().written_whole(1);
    return message_indent + (written ? "Page will be found in " : "Page could not be written to ") +
           c.files().location(page_path(answers));
}

}  // namespace page_generator
