// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/program_run.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/e2e/driver/reader_session.h"
#include "tests/e2e/driver/session_bus.h"

namespace e2e {

std::filesystem::path program_path() {
    // Another build of the program (the one with the sanitizers) can stand in for this tree's.
    if (const char* other = std::getenv("PERSONAL_PAGE_PROGRAM"); other && *other) return other;
    return PERSONAL_PAGE_PROGRAM;
}

std::filesystem::path windows_program() {
    const char* exe = std::getenv("PERSONAL_PAGE_EXE");
    return exe ? exe : "";
}

std::filesystem::path wine_prefix() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix ? prefix : "";
}

ProgramRun::ProgramRun(const Kind& kind, const RunOptions& options, const DesktopMaker& desktop)
    : kind_(kind) {
    if (kind.needs.session_bus || options.reader != Reader::none)
        bus_ = std::make_unique<SessionBus>(kind.user);
    if (options.reader != Reader::none) {
        reader_ = std::make_unique<ReaderSession>(*bus_);
        if (options.reader == Reader::accessibility_on) {
            if (const std::string answer = reader_->ask("enable"); answer != "enabled")
                throw std::runtime_error("the reader's session did not turn accessibility on: " +
                                         answer);
        }
    }
    desktop_ = desktop(RunSetup{options, kind.user, scratch(), bus_.get()});
    drive_c_.emplace(desktop_->shared_drive_c(), kind.program == Program::windows_program);
    if (!desktop_->shared_drive_c()) give_to(kind.user, drive_c());
    std::vector<std::string> environment = desktop_->environment();
    const std::vector<std::string> session = reader_ ? reader_->environment()
                                             : bus_  ? bus_->environment()
                                                     : std::vector<std::string>{};
    environment.insert(environment.end(), session.begin(), session.end());
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    if (options.before_program)
        for (std::string& added : options.before_program(desktop_->x_display()))
            environment.push_back(std::move(added));
    started_ = Clock::now();
    program_ = Child(as_user(kind.user, desktop_->command()), environment, drive_c(),
                     scratch() / "stderr");
    desktop_->started(*this);
}

ProgramRun::~ProgramRun() = default;

ReaderSession& ProgramRun::reader() {
    if (!reader_) throw std::logic_error("the run was started without a reader's session");
    return *reader_;
}

std::vector<int> ProgramRun::ends() {
    std::vector<int> fds = {program_.exit_fd()};
    const std::vector<int> desktop = desktop_->ends();
    fds.insert(fds.end(), desktop.begin(), desktop.end());
    return fds;
}

std::string ProgramRun::errors() const {
    return read_file(scratch() / "stderr");
}

std::string ProgramRun::cell_shows(int row, int column, const testing_support::FontGlyph& glyph,
                                   std::uint32_t ink) {
    const Image picture = shown();
    if (!picture.width) return "no picture to read the cell from";
    std::string rows;
    bool same = true;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
            const std::uint32_t pixel = picture.at((column - 1) * 8 + x, (row - 1) * 16 + y);
            same = same && pixel == (lit ? ink : 0u);
            rows += pixel == ink ? '#' : pixel == 0 ? '.' : '?';
        }
        rows += '\n';
    }
    return same ? std::string{} : "the cell shows\n" + rows;
}

const testing_support::FontGlyph& program_glyph(char32_t character) {
    static const testing_support::FontFile vga = testing_support::read_font_file(GLYPH_FONT_FILE);
    static const testing_support::FontFile second =
        testing_support::read_font_file(GLYPH_FONT_EXTRA_FILE);
    const testing_support::FontGlyph* glyph = testing_support::font_glyph(vga, second, character);
    if (!glyph) throw std::runtime_error("the program's fonts have no glyph for the character");
    return *glyph;
}

std::string ProgramRun::await_shown(const std::function<std::string()>& differences) {
    std::string last;
    if (await_until([&] { return (last = differences()).empty(); })) return {};
    if (!program_.running()) {
        const std::optional<int> code = program_.wait_exit(Clock::now());
        last += "the program ended (" + (code ? std::to_string(*code) : std::string("?")) +
                "); its standard error: " + errors();
    }
    return last.empty() ? "nothing showed" : last;
}

std::string ProgramRun::await() {
    return await_shown([&] { return differences(); });
}

std::string ProgramRun::await_title() {
    expected_.title();
    return await();
}

std::string ProgramRun::await_question(int index) {
    expected_.question(index);
    std::string differences = await();
    if (index == 0 && differences.empty() && !first_question_seen_)
        first_question_seen_ = Clock::now();
    return differences;
}

std::string ProgramRun::type_answer(const std::string& keys) {
    // A handful of keys at a time stays well inside the key buffer's 15 places, however
    // slowly the program takes them on a busy machine.
    constexpr std::size_t handful = 8;
    for (std::size_t start = 0; start < keys.size(); start += handful) {
        const std::string some = keys.substr(start, handful);
        type(some);
        expected_.type(some);
        if (std::string differences = await(); !differences.empty()) return differences;
    }
    return {};
}

void ProgramRun::enter() {
    key("Return");
    expected_.enter();
}

std::string ProgramRun::await_closing(int lines, const std::string& location, bool prompt) {
    expected_.closing(lines, location, prompt);
    return await();
}

std::string ProgramRun::answer(const std::array<std::string, 7>& answers, int count) {
    if (std::string differences = await_title(); !differences.empty())
        return "the title: " + differences;
    for (int index = 0; index < count; ++index) {
        const std::string question = "question " + std::to_string(index + 1) + ": ";
        if (std::string differences = await_question(index); !differences.empty())
            return question + differences;
        if (std::string differences = type_answer(answers[static_cast<std::size_t>(index)]);
            !differences.empty())
            return question + differences;
        enter();
    }
    if (count < 7) {
        if (std::string differences = await_question(count); !differences.empty())
            return "question " + std::to_string(count + 1) + ": " + differences;
    }
    return {};
}

std::string ProgramRun::await_next_frame() {
    // What shows now first, so that the drawing asked for is of that screen.
    if (std::string shown = await(); !shown.empty()) return shown;
    if (std::string drawn = desktop_->frame().redraw(*this); !drawn.empty()) return drawn;
    return await();
}

std::string ProgramRun::await_full_screen() {
    return await_shown([&] { return screen().full_screen_differences(expected_.screen()); });
}

void ProgramRun::drag(CellPoint from, CellPoint to) {
    desktop_->input().drag(cell_centre(from), cell_centre(to));
}

void ProgramRun::click(CellPoint at, int button) {
    desktop_->input().click(cell_centre(at), button);
}

}  // namespace e2e
