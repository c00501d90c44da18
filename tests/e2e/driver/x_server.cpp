// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/x_server.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/e2e/driver/x_session.h"

namespace e2e {

namespace {

std::string read_display_number(int fd) {
    std::string number;
    const auto deadline = deadline_after();
    while (wait_readable({fd}, deadline)) {
        char c = 0;
        if (::read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    throw std::runtime_error("Xvfb reported no display number");
}

}  // namespace

XServer::XServer(int width, int height, const std::vector<std::string>& arguments) {
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    // Without -noreset the server resets when its last client leaves, and a client that
    // connects at that moment fails.
    std::vector<std::string> argv = {
        "Xvfb",     "-displayfd", std::to_string(fds[1]),
        "-noreset", "-nolisten",  "tcp",
        "-screen",  "0",          std::to_string(width) + "x" + std::to_string(height) + "x24"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    server_ = Child(argv, {}, "/", {}, fds[1]);
    ::close(fds[1]);
    try {
        display_ = std::string(":").append(read_display_number(fds[0]));
    } catch (...) {
        ::close(fds[0]);
        throw;
    }
    ::close(fds[0]);
}

void XServer::start_window_manager() {
    // Openbox names itself on the root window before it manages windows, and a window mapped
    // in between stays unmapped for good. A window that shows before it starts it frames as it
    // sets itself up: once that probe has its frame, openbox manages every window mapped after.
    XSession probe(display_);
    Display* d = probe.display();
    const Window root = DefaultRootWindow(d);
    const Window window = XCreateSimpleWindow(d, root, 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(d, window);
    XSync(d, False);
    window_manager_ = Child({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, "/");
    const bool framed = probe.await(
        [&] {
            Window tree_root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(d, window, &tree_root, &parent, &children, &count) && children)
                XFree(children);
            return parent != root && probe.root_has_window_manager();
        },
        deadline_after(), {window_manager_.exit_fd()});
    XDestroyWindow(d, window);
    XSync(d, False);
    if (!framed) throw std::runtime_error("openbox framed no window");
}

void XServer::set_layout(const std::string& layout) {
    Child setxkbmap({"setxkbmap", "-display", display_, layout}, {}, "/");
    if (setxkbmap.wait_exit() != 0) throw std::runtime_error("setxkbmap " + layout + " failed");
}

void XServer::set_resources(const std::string& resources) {
    XSession session(display_);
    Display* display = session.display();
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(display, False);
}

}  // namespace e2e
