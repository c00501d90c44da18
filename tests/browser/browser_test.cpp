// SPDX-License-Identifier: GPL-2.0-or-later
// The page that the real program writes, read by a real browser: answers typed into the real
// program's window, the page it wrote loaded into Debian's chromium, and the DOM that chromium
// builds from it checked against the template and the answers as typed.
//
// The page declares no character set and holds its answers as Windows-1252 bytes. With no
// declaration chromium guesses the encoding from the bytes; for text in a Western language it
// guesses Windows-1252, which is what the program writes, so the user sees the characters as
// typed; that is what the first tests assert. A page dense with every character beyond ASCII
// it guesses otherwise; the last test shows what still holds then.
#include <gtest/gtest.h>

#include <set>

#include "console/model/code_page.h"
#include "tests/browser/chromium.h"
#include "tests/browser/dom.h"
#include "tests/browser/typed_page.h"
#include "tests/browser/utf8.h"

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

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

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
    e2e::X11Run run;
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

TEST(PageBytes, EveryCharacterOfWindows1252ReachesThePageAsItsByte) {
    // Given answers that hold, between them, every character of Windows-1252 beyond ASCII
    // (bytes 128 to 255 but the five that stand for none), each after a word of ASCII
    Answers answers = {"Ann ", "navy ", "ivory ", "Courier ", "ann@example.org ", "42 ", "Fish "};
    std::array<std::string, 7> bytes;
    for (std::size_t index = 0; index < answers.size(); ++index) bytes[index] = answers[index];
    std::size_t field = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        // The five bytes that stand for no character read as the C1 controls of their value.
        const char32_t character = console::from_windows_1252(static_cast<std::uint8_t>(byte));
        if (character == static_cast<char32_t>(byte) && byte < 0xA0) continue;
        answers[field] += utf8(character);
        bytes[field] += static_cast<char>(byte);
        field = (field + 1) % answers.size();
    }

    // When they are typed into the real program
    e2e::X11Run run;
    const std::filesystem::path page = write_page(run, answers);

    // Then the page holds each as its Windows-1252 byte, exactly where the template puts it
    // (none of them is a byte the page escapes)
    const auto& [name, text_colour, background, font, email, age, food] = bytes;
    EXPECT_EQ("<HTML><HEAD><TITLE>" + name + "'s Page</TITLE></HEAD>\r\n" + "<BODY text='" +
                  text_colour + "' bgcolor='" + background + "' font='" + font +
                  "'><H1 align='center'>" + name + "</H1>\r\n<br>\r\nAge:" + age +
                  "<br>\r\nFav. Food:" + food + "<br>\r\n<a href='mailto:" + email +
                  "'>My Email</a>\r\n</BODY></HTML>\r\n",
              e2e::read_file(page));
    // and chromium still finds the template's elements, with each answer's ASCII word where
    // the template puts it. It does not show the other characters as typed: with no character
    // set declared it guesses one from the bytes, and for a dense run of every character it
    // guesses GBK (chromium 156), reading them as Chinese. Western text, as in the Hostile
    // case above, it reads as Windows-1252.
    const Node document = parse_document(dump_dom(page));
    EXPECT_EQ(template_elements, element_names(document));
    const Node* title = find_element(document, "title");
    const Node* body = find_element(document, "body");
    const Node* link = find_element(document, "a");
    ASSERT_TRUE(title && body && link);
    EXPECT_EQ(0u, title->text_content().rfind("Ann ", 0));
    EXPECT_TRUE(title->text_content().ends_with("'s Page"));
    EXPECT_EQ(0u, body->attribute("text").value_or("").rfind("navy ", 0));
    EXPECT_EQ(0u, body->attribute("bgcolor").value_or("").rfind("ivory ", 0));
    EXPECT_EQ(0u, body->attribute("font").value_or("").rfind("Courier ", 0));
    EXPECT_EQ(0u, link->attribute("href").value_or("").rfind("mailto:ann@example.org ", 0));
}

}  // namespace
}  // namespace browser
