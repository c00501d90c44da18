// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <X11/Xlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/driver/processes.h"
#include "tests/e2e/driver/selection_name.h"

namespace e2e {

// One selection of an X server as other programs meet it: xclip puts a text there and reads it
// back, and the changes of its owner (xclip's taking it, a program's copy) are events, heard
// through XFixes on a connection of its own.
class XSelection {
public:
    XSelection(const std::string& display, const std::filesystem::path& scratch,
               SelectionName which);
    ~XSelection();
    XSelection(const XSelection&) = delete;
    XSelection& operator=(const XSelection&) = delete;

    // How often the owner changed so far, and a wait until it changed more often than `seen`
    // (false at the deadline, or when one of `ends` became readable first).
    int changes();
    bool await_change(int seen, const std::vector<int>& ends = {});

    // xclip takes the selection with `text` and serves it from a process of its own until
    // another client takes it, or the X server ends with the test; empty once it owns it, or
    // what went wrong.
    std::string put(const std::string& text);
    // The same with xclip kept in the foreground as `owner`, a process the test may stop.
    std::string put_served_by(const std::string& text, Child& owner);
    // What the selection holds, as xclip reads it (UTF-8); empty when it holds nothing.
    std::string read();
    // Waits until the selection holds `text`, reading it again each time its owner changes;
    // empty, or what it held last.
    std::string await_text(const std::string& text, const std::vector<int>& ends = {});

private:
    void read_events();
    std::vector<std::string> xclip(const std::vector<std::string>& arguments) const;

    std::string display_name_;
    std::filesystem::path scratch_;
    SelectionName which_;
    Display* display_ = nullptr;
    int event_base_ = 0;
    Atom atom_ = 0;
    int changes_ = 0;
};

}  // namespace e2e
