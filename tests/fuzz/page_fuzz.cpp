// SPDX-License-Identifier: GPL-2.0-or-later
// The page's path and records under arbitrary answers. Whatever the bytes of the name, the
// page never lands outside drive C (nothing ever appears beside it) and nothing crashes; when
// the page could be created, its bytes are exactly the seven records' literal pieces with
// the answers escaped in place, so no raw < > & ' " of an answer reaches the markup.
//
// Input: the seven answers, each ended by a line feed (a byte the line input never keeps).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/files/drive_c.h"
#include "console/runtime/console.h"
#include "fuzz/fuzz_input.h"
#include "page_generator/write_page.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using console::Text;

// Answers every report Yes, as a user going on would, and remembers their texts.
class YesHost final : public console::Host {
public:
    void screen_changed() override {}
    console::BoxAnswer show_message_box(const console::MessageBox& box) override {
        texts.push_back(box.text);
        return console::BoxAnswer::yes;
    }
    void program_ended() override {}
    std::vector<std::string> texts;
};

// The entities by the table, not by the program's own function.
Text escaped(const Text& answer) {
    static const std::pair<char, const char*> entities[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&#39;"}, {'"', "&quot;"}};
    Text out;
    for (const char byte : answer) {
        const char* entity = nullptr;
        for (const auto& [raw, replacement] : entities)
            if (byte == raw) entity = replacement;
        if (entity)
            out += entity;
        else
            out += byte;
    }
    for (const char byte : out)
        if (byte == '<' || byte == '>' || byte == '\'' || byte == '"')
            fuzzing::fail("a raw markup byte in an escaped answer");
    return out;
}

Text expected_page(const page_generator::PageAnswers& a) {
    const Text end = "\r\n";
    return "<HTML><HEAD><TITLE>" + escaped(a.name) + "'s Page</TITLE></HEAD>" + end +
           "<BODY text='" + escaped(a.text_colour) + "' bgcolor='" + escaped(a.background_colour) +
           "' font='" + escaped(a.font) + "'><H1 align='center'>" + escaped(a.name) + "</H1>" +
           end + "<br>" + end + "Age:" + escaped(a.age) + "<br>" + end +
           "Fav. Food:" + escaped(a.food) + "<br>" + end + "<a href='mailto:" + escaped(a.email) +
           "'>My Email</a>" + end + "</BODY></HTML>" + end;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool inside(const fs::path& path, const fs::path& folder) {
    const fs::path normal = path.lexically_normal();
    auto p = normal.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == normal.end() || *p != *f) return false;
    return true;
}

// All files and folders under `folder`, as paths relative to it.
std::vector<fs::path> everything_in(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(entry.path().lexically_relative(folder));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Drive C is a folder inside a sandbox that must hold nothing but drive C.
    static const testing_support::TempFolder sandbox;
    static const fs::path drive_c = [] {
        fs::create_directory(sandbox.path() / "c");
        return sandbox.path() / "c";
    }();
    fuzzing::Input input(data, size);
    page_generator::PageAnswers answers;
    for (Text* answer : {&answers.name, &answers.text_colour, &answers.background_colour,
                         &answers.font, &answers.email, &answers.age, &answers.food})
        *answer = input.until('\n');

    YesHost host;
    fs::path page;
    Text location;
    {
        unsigned error = 0;
        page = console::resolve_on_drive_c(drive_c, "c:\\" + answers.name + ".html", error);
        if (!inside(page, drive_c)) fuzzing::fail("the name resolves outside drive C");
        // The page is written as the program writes it: on a program thread of the runtime.
        console::ProgramThread program(host, drive_c);
        program.start([&](console::Console& c) {
            page_generator::write_page(c, answers);
            location = page_generator::location_message(c, answers);
        });
        program.join();
    }
    const bool whole = host.texts.empty();
    const bool not_opened = !whole && host.texts.front().starts_with("Line: 13 ");
    if (whole != location.starts_with(Text(20, ' ') + "Page will be found in "))
        fuzzing::fail("the location message does not match the reports");
    for (const auto& entry : fs::directory_iterator(sandbox.path()))
        if (entry.path().filename() != "c")
            fuzzing::fail("something appeared beside drive C: " + entry.path().string());
    if (not_opened && !everything_in(drive_c).empty())
        fuzzing::fail("a page that could not be opened left " + everything_in(drive_c)[0].string());
    if (whole && read_file(page) != expected_page(answers))
        fuzzing::fail("the page's bytes are not the records with the answers escaped");
    for (const auto& entry : fs::directory_iterator(drive_c)) fs::remove_all(entry.path());
    return 0;
}
