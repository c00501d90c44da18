// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/browser/typed_page.h"

#include <stdexcept>

#include "console/model/code_page.h"
#include "tests/browser/utf8.h"
#include "tests/e2e/driver/foreign_keys.h"

namespace browser {

namespace {

void check(const std::string& differences, const std::string& what) {
    if (!differences.empty()) throw std::runtime_error(what + ":\n" + differences);
}

// Types one answer: runs of ASCII through the layout's keys, the rest a batch of lent keys at
// a time, each batch's echo awaited before the keys are lent again.
void type_answer(e2e::X11Run& run, e2e::ForeignKeys& foreign, const std::string& utf8) {
    const std::u32string characters = code_points(utf8);
    for (std::size_t at = 0; at < characters.size();) {
        std::size_t end = at;
        const bool ascii = characters[at] < 0x80;
        while (end < characters.size() && (characters[end] < 0x80) == ascii &&
               (ascii || end - at < foreign.batch()))
            ++end;
        const std::u32string run_of = characters.substr(at, end - at);
        if (ascii) {
            check(run.type_answer(std::string(run_of.begin(), run_of.end())), "ASCII echo");
        } else {
            foreign.type(run_of);
            std::string bytes;
            for (const char32_t c : run_of) bytes += static_cast<char>(console::to_windows_1252(c));
            run.expected().type(bytes);
            check(run.await(), "echo of characters outside ASCII");
        }
        at = end;
    }
}

}  // namespace

std::filesystem::path write_page(e2e::X11Run& run, const Answers& answers) {
    e2e::ForeignKeys foreign(run.x().display());
    check(run.await_title(), "the title");
    for (std::size_t index = 0; index < answers.size(); ++index) {
        check(run.await_question(static_cast<int>(index)), "question " + std::to_string(index + 1));
        type_answer(run, foreign, answers[index]);
        run.enter();
    }
    check(run.await_closing(1, "", false), "the first closing line");
    run.close();
    if (run.exit_code() != 0) throw std::runtime_error("no exit 0: " + run.errors());
    // Drive C holds the page under the name converted to UTF-8.
    return run.drive_c() / (answers[0] + ".html");
}

}  // namespace browser
