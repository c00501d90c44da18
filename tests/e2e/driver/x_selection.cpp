// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/x_selection.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <fstream>
#include <stdexcept>

namespace e2e {

XSelection::XSelection(const std::string& display, const std::filesystem::path& scratch,
                       SelectionName which)
    : display_name_(display),
      scratch_(scratch),
      which_(which),
      display_(XOpenDisplay(display.c_str())) {
    int error_base = 0;
    if (!display_ || !XFixesQueryExtension(display_, &event_base_, &error_base))
        throw std::runtime_error("no XFixes to hear the selection's owner change");
    atom_ =
        which == SelectionName::clipboard ? XInternAtom(display_, "CLIPBOARD", False) : XA_PRIMARY;
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), atom_,
                               XFixesSetSelectionOwnerNotifyMask);
    XSync(display_, False);
}

XSelection::~XSelection() {
    if (display_) XCloseDisplay(display_);
}

void XSelection::read_events() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == event_base_ + XFixesSelectionNotify &&
            reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection == atom_)
            ++changes_;
    }
}

int XSelection::changes() {
    read_events();
    return changes_;
}

bool XSelection::await_change(int seen, const std::vector<int>& ends) {
    const auto deadline = deadline_after();
    std::vector<int> fds = {ConnectionNumber(display_)};
    fds.insert(fds.end(), ends.begin(), ends.end());
    for (;;) {
        if (changes() > seen) return true;
        for (const int fd : ends)
            if (readable_now(fd)) return changes() > seen;
        if (!wait_readable(fds, deadline)) return changes() > seen;
    }
}

std::vector<std::string> XSelection::xclip(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xclip", "-selection", selection_label(which_)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

std::string XSelection::put(const std::string& text) {
    const auto file = scratch_ / ("selection-in-" + selection_label(which_));
    std::ofstream(file, std::ios::binary) << text;
    const int seen = changes();
    // xclip forks: the process that serves the text is xclip's own.
    Child xclip_in(xclip({"-i", file.string()}), {"DISPLAY=" + display_name_}, scratch_);
    if (xclip_in.wait_exit() != 0) return "xclip could not take the " + selection_label(which_);
    return await_change(seen) ? "" : "xclip never took the " + selection_label(which_);
}

std::string XSelection::put_served_by(const std::string& text, Child& owner) {
    const auto file = scratch_ / ("selection-in-" + selection_label(which_));
    std::ofstream(file, std::ios::binary) << text;
    const int seen = changes();
    // -quiet keeps xclip in the foreground, serving.
    owner = Child(xclip({"-quiet", "-i", file.string()}), {"DISPLAY=" + display_name_}, scratch_);
    return await_change(seen, {owner.exit_fd()})
               ? ""
               : "xclip never took the " + selection_label(which_);
}

std::string XSelection::read() {
    const auto file = scratch_ / ("selection-out-" + selection_label(which_));
    std::filesystem::remove(file);
    Child xclip_out(
        {"sh", "-c",
         "xclip -o -selection " + selection_label(which_) + " >'" + file.string() + "'"},
        {"DISPLAY=" + display_name_}, scratch_);
    xclip_out.wait_exit();
    return read_file(file);
}

std::string XSelection::await_text(const std::string& text, const std::vector<int>& ends) {
    for (;;) {
        const int seen = changes();
        const std::string held = read();
        if (held == text) return {};
        if (!await_change(seen, ends))
            return "the " + selection_label(which_) + " holds \"" + held.substr(0, 200) + "\"";
    }
}

}  // namespace e2e
