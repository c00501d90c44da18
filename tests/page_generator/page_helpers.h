// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Helpers for the page's tests on any system: the fixtures, and on a test host the page's
// statements run and the questions answered.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "page_generator/page_answers.h"
#include "page_generator/write_page.h"
#include "support/file_bytes.h"
#include "support/test_host.h"
#include "tests/e2e/driver/program_texts.h"

namespace page_tests {

using console::Text;
using page_generator::PageAnswers;

inline std::string fixture(const std::string& name) {
    return testing_support::read_file(std::filesystem::path(TEST_FIXTURES) / name);
}

// The answers behind the fixture typical_page.html.
inline PageAnswers typical_answers() {
    return {"Ada Lovelace", "navy", "ivory", "Georgia", "ada@example.org", "36", "Seed cake"};
}

// One error report as "statement:error", read back from its box.
inline std::string report_of(const console::MessageBox& box) {
    const auto statement_at = box.text.find("Line: ") + 6;
    const auto statement =
        box.text.substr(statement_at, box.text.find(' ', statement_at) - statement_at);
    return statement + ":" + box.title.substr(box.title.find('#') + 1);
}

inline std::vector<std::string> reports_of(const std::vector<console::MessageBox>& boxes) {
    std::vector<std::string> out;
    for (const auto& box : boxes) out.push_back(report_of(box));
    return out;
}

// What running the page's statements left behind.
struct PageWrite {
    std::vector<std::string> reports;  // "statement:error", in order.
    Text location;                     // The location message, as statement 26 would print it.
    bool ended = false;
};

// Runs statements 13 to 21 on the test host, every error report answered Yes, and then builds
// the location message as the closing lines would.
inline PageWrite write_page_on(testing_support::TestRun& run, const PageAnswers& answers) {
    auto location = std::make_shared<Text>();
    run.answer_boxes_with(console::BoxAnswer::yes);
    run.start([answers, location](console::Console& c) {
        page_generator::write_page(c, answers);
        *location = page_generator::location_message(c, answers);
    });
    PageWrite out;
    out.ended = run.wait_for_end();
    out.reports = reports_of(run.boxes());
    out.location = *location;
    return out;
}

inline std::string screen_text(const console::TextScreen& screen, int first_row, int last_row) {
    std::string text;
    for (int row = first_row; row <= last_row; ++row) text += screen.row_text(row);
    return text;
}

// Types each answer once its question is on the screen; the key buffer holds only 15 keys.
inline bool answer_questions(testing_support::TestRun& run, const PageAnswers& answers) {
    const std::array<const Text*, 7> in_order = {
        &answers.name, &answers.text_colour, &answers.background_colour,
        &answers.font, &answers.email,       &answers.age,
        &answers.food};
    for (std::size_t index = 0; index < in_order.size(); ++index) {
        const std::string& question = program_texts::questions[index];
        const bool shown = run.wait_for_screen([&](const console::TextScreen& s) {
            return screen_text(s, 1, 24).find(question) != std::string::npos;
        });
        if (!shown) return false;
        run.type(*in_order[index] + "\r");
    }
    return true;
}

}  // namespace page_tests
