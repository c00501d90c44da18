// The page that the real program writes, read by a real browser: answers typed into the real
// program's window, the page it wrote loaded into Debian's chromium, and the DOM that chromium
// builds from it checked against the template and the answers as typed.
//
// The page declares no character set and holds its answers as Windows-1252 bytes. With no
// declaration chromium guesses the encoding from the bytes; for text in a Western language it
// guesses Windows-1252, which is what the program writes, so the user sees the characters as
// typed. That is what these tests assert.
#include <gtest/gtest.h>

#include <set>

#include "tests/browser/chromium.h"
#include "tests/browser/dom.h"
#include "tests/browser/typed_page.h"

namespace browser {
namespace {

// The template's elements in document order: record 3 and the age and food lines end in <br>.
const std::vector<std::string> template_elements = {"html", "head", "title", "body", "h1",
                                                    "br",   "br",   "br",    "a"};

struct Case {
    const char* label;
    Answers answers;
};

const Case cases[] = {
    {"Typical", {"Ann O'Lee", "navy", "ivory", "Courier", "ann@example.org", "42", "Fish & chips"}},
    // Markup in every field: quotes that try to leave their attribute, elements that try to
    // open, a character reference typed out, and Western characters outside ASCII.
    {"Hostile",
     {"Zo\u00eb \"Ann\" O'L\u00e9e <b>&amp; <script>alert(1)<img src=x onerror=alert(2)>",
      "navy' onload='alert(3)\" <b>&<script><img>",
      "ivory\" style=\"x' <b>&<script><img> cr\u00e8me",
      "Courier\u2019 \u2013 \u00d1and\u00fa' <b>&<script><img>",
      "zo\u00eb@ex\u00e4mple.org' onclick='alert(4)\" <b>&<script><img>",
      "42 \u00bd \u2014 \u00bfa\u00f1os? '\" <b>&<script><img>",
      "Cr\u00e8me br\u00fbl\u00e9e & sm\u00f8rrebr\u00f8d \u20ac 5\u2026 \u201cquoted\u201d "
      "\u2018single\u2019 '\" <b>&<script><img>"}},
};

class PageInBrowser : public testing::TestWithParam<Case> {};

// The text of the body itself, line by line, between its elements.
std::vector<std::string> body_lines(const Node& body) {
    std::vector<std::string> lines;
    for (const Node& child : body.children) {
        if (!child.name.empty()) continue;
        std::string text = child.text;
        while (!text.empty() && text.front() == '\n') text.erase(0, 1);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

TEST_P(PageInBrowser, ShowsTheTemplateWithEveryAnswerAsTyped) {
    const Answers& answers = GetParam().answers;
    const auto& [name, text_colour, background, font, email, age, food] = answers;

    // Given the page that the real program wrote from these typed answers
    e2e::ProgramRun run;
    const std::filesystem::path page = write_page(run, answers);
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;

    // When chromium loads it
    const Node document = parse_document(dump_dom(page));

    // Then the document has exactly the template's elements, and every answer stands where the
    // template puts it, character for character as typed
    EXPECT_EQ(template_elements, element_names(document));
    const Node* title = find_element(document, "title");
    const Node* body = find_element(document, "body");
    const Node* heading = find_element(document, "h1");
    const Node* link = find_element(document, "a");
    ASSERT_TRUE(title && body && heading && link);
    EXPECT_EQ(name + "'s Page", title->text_content());
    EXPECT_EQ(name, heading->text_content());
    EXPECT_EQ("center", heading->attribute("align"));
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((Attributes{{"text", text_colour}, {"bgcolor", background}, {"font", font}}),
              body->attributes);
    EXPECT_EQ((Attributes{{"href", "mailto:" + email}}), link->attributes);
    EXPECT_EQ("My Email", link->text_content());
    EXPECT_EQ((std::vector<std::string>{"Age:" + age, "Fav. Food:" + food}), body_lines(*body));
}

INSTANTIATE_TEST_SUITE_P(Answers, PageInBrowser, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace browser
