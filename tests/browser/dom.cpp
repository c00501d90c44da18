// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/browser/dom.h"

#include "tests/browser/utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace browser {

namespace {

constexpr std::array<std::string_view, 13> void_elements = {
    "area",  "base", "br",   "col",    "embed", "hr", "img",
    "input", "link", "meta", "source", "track", "wbr"};
constexpr std::array<std::string_view, 4> raw_text_elements = {"script", "style", "textarea",
                                                               "title"};

// Replaces the character references that a serialiser writes by their characters.
std::string decode(std::string_view text) {
    static const std::array<std::pair<std::string_view, std::string_view>, 6> named = {{
        {"amp", "&"},
        {"lt", "<"},
        {"gt", ">"},
        {"quot", "\""},
        {"apos", "'"},
        {"nbsp", "\xC2\xA0"},
    }};
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t semicolon = text.find(';', at);
        if (text[at] != '&' || semicolon == std::string_view::npos || semicolon - at > 10) {
            out += text[at++];
            continue;
        }
        const std::string_view name = text.substr(at + 1, semicolon - at - 1);
        std::string replacement;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            replacement =
                utf8(std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10));
        } else {
            const auto known = std::find_if(named.begin(), named.end(),
                                            [&](const auto& entry) { return entry.first == name; });
            if (known == named.end())
                throw std::runtime_error("unknown character reference &" + std::string(name) + ";");
            replacement = known->second;
        }
        out += replacement;
        at = semicolon + 1;
    }
    return out;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view markup) : in_(markup) {}

    Node document() {
        Node root;
        root.name = "#document";
        std::vector<Node*> open = {&root};
        while (at_ < in_.size()) {
            if (in_.compare(at_, 4, "<!--") == 0) {
                at_ = after(in_.find("-->", at_), 3, "comment");
            } else if (in_.compare(at_, 2, "<!") == 0) {
                at_ = after(in_.find('>', at_), 1, "declaration");
            } else if (in_.compare(at_, 2, "</") == 0) {
                close(open, end_tag());
            } else if (in_[at_] == '<' && at_ + 1 < in_.size() &&
                       std::isalpha(static_cast<unsigned char>(in_[at_ + 1]))) {
                start_tag(open);
            } else {
                const std::size_t next = in_.find('<', at_ + 1);
                const std::size_t end = next == std::string_view::npos ? in_.size() : next;
                add_text(*open.back(), decode(in_.substr(at_, end - at_)));
                at_ = end;
            }
        }
        if (open.size() != 1) throw std::runtime_error("unclosed <" + open.back()->name + ">");
        return root;
    }

private:
    std::size_t after(std::size_t found, std::size_t length, const char* what) {
        if (found == std::string_view::npos)
            throw std::runtime_error(std::string("unterminated ") + what);
        return found + length;
    }

    static void add_text(Node& parent, std::string text) {
        if (!parent.children.empty() && parent.children.back().name.empty())
            parent.children.back().text += text;
        else
            parent.children.push_back(Node{{}, {}, std::move(text), {}});
    }

    std::string name_here() {
        const std::size_t start = at_;
        while (at_ < in_.size() && !is_space(in_[at_]) && in_[at_] != '>' && in_[at_] != '/' &&
               in_[at_] != '=')
            ++at_;
        return lower(in_.substr(start, at_ - start));
    }

    void skip_spaces() {
        while (at_ < in_.size() && is_space(in_[at_])) ++at_;
    }

    std::string end_tag() {
        at_ += 2;
        std::string name = name_here();
        at_ = after(in_.find('>', at_), 1, "end tag");
        return name;
    }

    static void close(std::vector<Node*>& open, const std::string& name) {
        if (open.size() < 2 || open.back()->name != name)
            throw std::runtime_error("</" + name + "> closes nothing open");
        open.pop_back();
    }

    void start_tag(std::vector<Node*>& open) {
        ++at_;
        Node element;
        element.name = name_here();
        for (;;) {
            skip_spaces();
            if (at_ >= in_.size()) throw std::runtime_error("unterminated <" + element.name);
            if (in_[at_] == '>' || in_.compare(at_, 2, "/>") == 0) break;
            std::string key = name_here();
            if (key.empty()) throw std::runtime_error("unreadable attribute in <" + element.name);
            std::string value;
            skip_spaces();
            if (at_ < in_.size() && in_[at_] == '=') {
                ++at_;
                skip_spaces();
                value = attribute_value();
            }
            element.attributes.emplace_back(std::move(key), std::move(value));
        }
        at_ += in_[at_] == '>' ? 1 : 2;
        const bool is_void = std::find(void_elements.begin(), void_elements.end(), element.name) !=
                             void_elements.end();
        const bool raw = std::find(raw_text_elements.begin(), raw_text_elements.end(),
                                   element.name) != raw_text_elements.end();
        Node& parent = *open.back();
        parent.children.push_back(std::move(element));
        Node& added = parent.children.back();
        if (is_void) return;
        if (raw) {
            // The text runs to the element's own end tag; only title and textarea decode it.
            const std::size_t end = in_.find("</" + added.name, at_);
            if (end == std::string_view::npos)
                throw std::runtime_error("unclosed <" + added.name + ">");
            const std::string_view content = in_.substr(at_, end - at_);
            if (!content.empty())
                add_text(added, added.name == "title" || added.name == "textarea"
                                    ? decode(content)
                                    : std::string(content));
            at_ = end;
            end_tag();
            return;
        }
        open.push_back(&added);
    }

    std::string attribute_value() {
        if (at_ < in_.size() && (in_[at_] == '"' || in_[at_] == '\'')) {
            const char quote = in_[at_++];
            const std::size_t end = after(in_.find(quote, at_), 0, "attribute value");
            std::string value = decode(in_.substr(at_, end - at_));
            at_ = end + 1;
            return value;
        }
        const std::size_t start = at_;
        while (at_ < in_.size() && !is_space(in_[at_]) && in_[at_] != '>') ++at_;
        return decode(in_.substr(start, at_ - start));
    }

    std::string_view in_;
    std::size_t at_ = 0;
};

void collect_names(const Node& node, std::vector<std::string>& names) {
    for (const Node& child : node.children) {
        if (child.name.empty()) continue;
        names.push_back(child.name);
        collect_names(child, names);
    }
}

}  // namespace

std::optional<std::string> Node::attribute(const std::string& key) const {
    for (const auto& [name, value] : attributes)
        if (name == key) return value;
    return std::nullopt;
}

std::string Node::text_content() const {
    if (name.empty()) return text;
    std::string out;
    for (const Node& child : children) out += child.text_content();
    return out;
}

Node parse_document(const std::string& markup) {
    return Reader(markup).document();
}

std::vector<std::string> element_names(const Node& root) {
    std::vector<std::string> names;
    collect_names(root, names);
    return names;
}

const Node* find_element(const Node& root, const std::string& name) {
    for (const Node& child : root.children) {
        if (child.name == name) return &child;
        if (const Node* found = find_element(child, name)) return found;
    }
    return nullptr;
}

}  // namespace browser
