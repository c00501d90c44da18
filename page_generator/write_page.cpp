// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_generator/write_page.h"

#include "page_generator/page_records.h"

namespace page_generator {

namespace {

const console::Text message_indent(20, ' ');

}  // namespace

void write_page(console::Console& console, const PageAnswers& answers) {
    using namespace console;
    const auto& [name, text_colour, background_colour, font, email, age, food] = answers;
    const auto escaped = html_escaped;
    // One statement a row, as the page's records read; each record is put together before its
    // file_print. The page is always file number 1.
    // clang-format off
    file_open_output(console, page_path(answers), 1);                  statement_check(console, 13);
    file_print(console, 1, "<HTML><HEAD><TITLE>" + escaped(name) + "'s Page</TITLE></HEAD>", true);
                                                                       statement_check(console, 14);
    file_print(console, 1, "<BODY text='" + escaped(text_colour) + "' bgcolor='" +
                           escaped(background_colour) + "' font='" + escaped(font) +
                           "'><H1 align='center'>" + escaped(name), false);
    file_print(console, 1, "</H1>", true);                             statement_check(console, 15);
    file_print(console, 1, "<br>", true);                              statement_check(console, 16);
    file_print(console, 1, "Age:" + escaped(age) + "<br>", true);      statement_check(console, 17);
    file_print(console, 1, "Fav. Food:" + escaped(food) + "<br>", true);
                                                                       statement_check(console, 18);
    file_print(console, 1, "<a href='mailto:" + escaped(email) + "'>My Email</a>", true);
                                                                       statement_check(console, 19);
    file_print(console, 1, "</BODY></HTML>", true);                    statement_check(console, 20);
    file_close(console, 1);                                            statement_check(console, 21);
    // clang-format on
}

console::Text location_message(console::Console& console, const PageAnswers& answers) {
    // Where the page really is, and whether every record reached it.
    const bool written = console::file_written_whole(console, 1);
    return message_indent + (written ? "Page will be found in " : "Page could not be written to ") +
           console::file_location(console, page_path(answers));
}

}  // namespace page_generator
