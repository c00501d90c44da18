// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace browser {

// One node of a document as a browser serialises it: an element with its attributes and
// children, or a text (an empty name). Texts and attribute values are decoded, UTF-8.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<Node> children;

    std::optional<std::string> attribute(const std::string& key) const;
    // Every text below this node, in document order.
    std::string text_content() const;
};

// Reads the markup that a browser's DOM dump prints: start tags with their attributes in any
// quoting, end tags, void elements, comments, raw-text elements, character references. Throws
// std::runtime_error on markup it cannot read, such as an end tag that closes nothing.
Node parse_document(const std::string& markup);

// The names of all elements below `root`, in document order.
std::vector<std::string> element_names(const Node& root);
// The first element of that name below `root`, or null.
const Node* find_element(const Node& root, const std::string& name);

}  // namespace browser
