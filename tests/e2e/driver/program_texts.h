// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the program shows, as its user reads it: written once here for every suite that looks
// at the screen, the error reports or the location line (the end-to-end drivers, the test
// host's helpers, the page's suites). Plain text only, so that any suite may include it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace program_texts {

// The colours the program prints in.
inline constexpr int light_green = 10;
inline constexpr int yellow = 14;

inline const std::string title_line = std::string(22, ' ') + "Quorvello:: Tavimbrek";

inline const std::array<std::string, 7> questions = {
    "Please enter your name (displayed at top of page):",
    "Page will be displayed in what color letters?",
    "Page background color will be:",
    "Please, state a font type:",
    "Please enter your e-mail:",
    "Specify an age:",
    "Please state your favorite food:",
};

// What each question shows before its answer: the question and "? ".
inline std::string question_prompt(std::size_t index) {
    return questions[index] + "? ";
}

inline const std::string closing_line =
    std::string(13, ' ') + "Page processed, Thank you for using this program.";

// The second closing line: where the page is, or that it could not be written there.
// `location` is the page as the system names it (an absolute path on Linux, the page path on
// Windows).
inline std::string location_line(std::string_view location, bool written) {
    return std::string(20, ' ') +
           (written ? "Page will be found in " : "Page could not be written to ") +
           std::string(location);
}

inline const std::string end_prompt = "Press any key to continue";

// One error report: the box's title and its three lines.
struct Report {
    unsigned error = 0;
    unsigned statement = 0;
    std::string message;

    std::string title() const { return "Unhandled Error #" + std::to_string(error); }
    std::vector<std::string> lines() const {
        return {"Line: " + std::to_string(statement) + " (in main module)", message, "Continue?"};
    }
    // The box's text as the program hands it over: the lines joined by line feeds.
    std::string text() const {
        return "Line: " + std::to_string(statement) + " (in main module)\n" + message +
               "\nContinue?";
    }
};

// The reports of a page whose open failed with `error`: the open's, then the seven writes'.
inline Report open_report(unsigned error, std::string message) {
    return {error, 13, std::move(message)};
}
inline Report write_report(unsigned statement) {
    return {52, statement, "Bad file name or number"};
}
inline Report path_not_found() {
    return open_report(76, "Path not found");
}

}  // namespace program_texts
