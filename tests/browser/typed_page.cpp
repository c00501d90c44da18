// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/browser/typed_page.h"

#include <stdexcept>

#include "tests/browser/foreign_keys.h"
#include "tests/browser/utf8.h"

namespace browser {

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 marks the five bytes that stand for no character.
constexpr std::array<char32_t, 32> windows_1252_80_to_9f = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void check(const std::string& differences, const std::string& what) {
    if (!differences.empty()) throw std::runtime_error(what + ":\n" + differences);
}

// Types one answer: runs of ASCII through the layout's keys, the rest a batch of lent keys at
// a time, each batch's echo awaited before the keys are lent again.
void type_answer(e2e::ProgramRun& run, ForeignKeys& foreign, const std::string& utf8) {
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
            for (const char32_t c : run_of) bytes += static_cast<char>(windows_1252_byte(c));
            run.expected().print(bytes, false);
            check(run.await(), "echo of characters outside ASCII");
        }
        at = end;
    }
}

}  // namespace

char32_t windows_1252_character(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? windows_1252_80_to_9f[byte - 0x80] : byte;
}

unsigned char windows_1252_byte(char32_t character) {
    for (int byte = 0; byte <= 0xFF; ++byte)
        if (character != 0 && windows_1252_character(static_cast<unsigned char>(byte)) == character)
            return static_cast<unsigned char>(byte);
    throw std::runtime_error("a character that Windows-1252 lacks");
}

std::filesystem::path write_page(e2e::ProgramRun& run, const Answers& answers) {
    ForeignKeys foreign(run.x().display());
    check(run.await_title(), "the title");
    for (std::size_t index = 0; index < answers.size(); ++index) {
        check(run.await_question(static_cast<int>(index)), "question " + std::to_string(index + 1));
        type_answer(run, foreign, answers[index]);
        run.enter();
    }
    check(run.await_closing(1, "", false), "the first closing line");
    run.x().request_close(run.window());
    if (run.exit_code() != 0) throw std::runtime_error("no exit 0: " + run.errors());
    // Drive C holds the page under the name converted to UTF-8.
    return run.drive_c() / (answers[0] + ".html");
}

}  // namespace browser
