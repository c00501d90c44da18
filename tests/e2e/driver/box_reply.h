// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace e2e {

// How a test answers the program's message box, as its user would: Enter (which presses the
// marked button, Yes at first) or N with the keyboard the box has, a click on one of its
// buttons, or its window's close (which answers No). A kind that cannot give a reply says so in
// its failure text.
enum class BoxReply { enter, n_key, click_yes, click_no, close_button };

inline std::string box_reply_name(BoxReply reply) {
    switch (reply) {
        case BoxReply::enter:
            return "Enter";
        case BoxReply::n_key:
            return "N";
        case BoxReply::click_yes:
            return "a click on Yes";
        case BoxReply::click_no:
            return "a click on No";
        case BoxReply::close_button:
            return "its window's close";
    }
    return "?";
}

}  // namespace e2e
