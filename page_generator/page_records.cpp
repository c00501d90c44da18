// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_generator/page_records.h"

namespace page_generator {

console::Text page_path(const PageAnswers& answers) {
    return "c:\\" + answers.name + ".html";
}

console::Text html_escaped(const console::Text& answer) {
    console::Text out;
    out.reserve(answer.size());
    for (const char byte : answer) {
        switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += byte;
        }
    }
    return out;
}

}  // namespace page_generator
