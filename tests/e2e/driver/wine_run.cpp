// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/wine_run.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "console/model/picture.h"

namespace e2e {

namespace {

std::vector<std::string> wine_environment(const std::string& display) {
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY", "WINEDEBUG=-all",
            "WINEPREFIX=" + wine_prefix().string()};
}

}  // namespace

// A screen with room for the window at its factor.
WineRun::WineRun(const RunOptions& options)
    : ProgramRun(Kind::wine, 1280 * options.factor, 1024 * options.factor, {}, options.factor,
                 wine_prefix() / "drive_c"),
      before_(entries(drive_c())) {
    started_ = Clock::now();
    program_ = Child({"wine", windows_program().string()}, wine_environment(server_.display()),
                     drive_c(), scratch() / "stderr");
    window_ = x_.wait_window("Untitled", deadline_after(), ends());
    x_.watch_drawing(window_);
    x_.focus(window_);
}

WineRun::~WineRun() {
    program_.terminate();
    // The pages and folders this run made go, so that the next run finds drive C as it was.
    for (const std::string& name : new_files()) std::filesystem::remove_all(drive_c() / name);
}

Image WineRun::shown() {
    const Image whole = x_.capture(window_);
    const int width = console::picture_width * factor_, height = console::picture_height * factor_;
    // Wine's frame: the same border left, right and below, the title bar above.
    const int border = (whole.width - width) / 2;
    const int top = whole.height - height - border;
    if (whole.width < width || border < 0 || top < 0) return {};
    Image client{width, height, {}};
    client.pixels.reserve(static_cast<std::size_t>(client.width * client.height));
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            client.pixels.push_back(whole.at(border + x, top + y));
    return factor_ == 1 ? client : picture_inside(client, 0, 0, factor_);
}

Point WineRun::cell_centre(int row, int column) {
    // The client area inside Wine's frame, as the capture finds it.
    const XWindowAttributes a = x_.attributes(window_);
    const int width = console::picture_width * factor_, height = console::picture_height * factor_;
    const int border = (a.width - width) / 2;
    const int top = a.height - height - border;
    return {border + ((column - 1) * console::cell_width + console::cell_width / 2) * factor_,
            top + ((row - 1) * console::cell_height + console::cell_height / 2) * factor_};
}

void WineRun::button(unsigned number, bool down) {
    XTestFakeButtonEvent(x_.display(), number, down ? True : False, CurrentTime);
    XSync(x_.display(), False);
}

void WineRun::drag(CellPoint from_cell, CellPoint to_cell) {
    const Point from = cell_centre(from_cell.row, from_cell.column),
                to = cell_centre(to_cell.row, to_cell.column);
    x_.point_at(window_, from.x, from.y);
    button(1, true);
    // Through the cells between, as a hand moves it.
    x_.point_at(window_, (from.x + to.x) / 2, (from.y + to.y) / 2);
    x_.point_at(window_, to.x, to.y);
    button(1, false);
}

void WineRun::double_click(int row, int column) {
    click({row, column});
    click({row, column});
}

void WineRun::click(CellPoint at, int button) {
    const Point point = cell_centre(at.row, at.column);
    x_.click(window_, point.x, point.y, button);
}

void WineRun::right_click(int row, int column) {
    const Point at = cell_centre(row, column);
    x_.point_at(window_, at.x, at.y);
    button(3, true);
    button(3, false);
}

bool WineRun::open_system_menu() {
    const auto viewable_others = [&] {
        // The popup is a window of its own on the root, beside the program's.
        std::vector<Window> others;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_.display(), DefaultRootWindow(x_.display()), &root, &parent, &children,
                        &count))
            return others;
        for (unsigned i = 0; i < count; ++i)
            if (children[i] != window_ && x_.attributes(children[i]).map_state == IsViewable)
                others.push_back(children[i]);
        if (children) XFree(children);
        return others;
    };
    const std::vector<Window> before = viewable_others();
    // The icon at the left of Wine's title bar, above the client area's first cells.
    const XWindowAttributes a = x_.attributes(window_);
    const int border = (a.width - console::picture_width * factor_) / 2;
    x_.click(window_, border + 8, border + 8);
    return x_.await([&] { return viewable_others().size() > before.size(); });
}

std::string WineRun::differences() {
    const Image client = shown();
    return client.width ? screen_differences(client, expected_.screen()) : "no picture\n";
}

std::string WineRun::await_next_frame() {
    return await_redrawn(window_);
}

std::string WineRun::await_full_screen() {
    return await_window_full_screen(window_);
}

void WineRun::type_letter(char32_t letter) {
    // From inside the prefix: a letter that XTest lends a key reaches Wine's window only now
    // and then.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(letter));
    if (run_helper("send_unicode", {hex}) != 0)
        throw std::runtime_error("send_unicode could not type the letter");
}

std::string WineRun::page_location(const std::string& name) const {
    // The page path as the program hands it to the system, which names it so.
    return "c:\\" + name + ".html";
}

std::vector<std::string> WineRun::new_files() const {
    std::vector<std::string> made;
    for (const std::string& name : entries(drive_c()))
        if (!std::binary_search(before_.begin(), before_.end(), name)) made.push_back(name);
    return made;
}

void WineRun::close() {
    x_.request_close(window_);
}

std::string WineRun::end_session() {
    const std::optional<int> told = run_helper("window_command", {"end_session"});
    if (told == 0) return {};
    return "the end of the session was never answered (window_command ended " +
           (told ? "with " + std::to_string(*told) : std::string("never")) + ")";
}

std::string WineRun::box_text(const std::string& title) {
    const std::filesystem::path file = scratch() / "box_text";
    std::filesystem::remove(file);
    if (run_helper("window_command", {"box_text", title, windows_path(file)}) != 0) return {};
    std::string text = read_file(file);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string WineRun::answer_box(const program_texts::Report& report, BoxReply reply) {
    const std::string title = report.title();
    if (reply != BoxReply::enter && reply != BoxReply::n_key)
        return "a box under Wine is answered with Enter or N, not with " + box_reply_name(reply);
    std::optional<Window> box;
    if (!x_.await([&] { return (box = x_.find_window(title)).has_value(); }, deadline_after(),
                  ends()))
        return "no box titled \"" + title + "\" appeared";
    if (const std::string text = box_text(title); text != report.text())
        return "the box \"" + title + "\" shows \"" + text + "\", not \"" + report.text() + "\"";
    // Wine takes a key for the box only once it has itself seen the keyboard's focus arrive
    // there and made the box the foreground window (a key typed before goes to the main
    // window); the X server reports the focus at once, Wine draws nothing for it.
    x_.focus(*box);
    if (run_helper("window_command", {"await_foreground", title}) != 0)
        return "the box \"" + title + "\" never came to Wine's foreground";
    x_.key(reply == BoxReply::enter ? "Return" : "n");
    if (!x_.await([&] { return !x_.exists(*box) || !x_.find_window(title); }))
        return "the box \"" + title + "\" stayed open after its answer";
    if (running()) x_.focus(window_);
    return {};
}

std::string WineRun::await_report(const program_texts::Report& report) {
    if (!x_.await([&] { return x_.find_window(report.title()).has_value(); }, deadline_after(),
                  ends()))
        return "no box titled \"" + report.title() + "\" appeared";
    return {};
}

std::string WineRun::set_clipboard(const std::string& text, SelectionName which) {
    if (which != SelectionName::clipboard) return "Wine bridges no primary selection";
    if (std::string failed = x_selection(which).put(text); !failed.empty()) return failed;
    // Wine brings an X program's clipboard over some time after that program took it; a
    // paste before then would paste what was there before.
    const auto file = scratch() / "awaited-clipboard";
    std::ofstream(file, std::ios::binary) << text;
    const std::optional<int> done = run_helper("clipboard_text", {"await", windows_path(file)});
    return done == 0 ? "" : "Wine never brought the clipboard over to Windows";
}

std::string WineRun::await_clipboard(const std::string& text, SelectionName which) {
    if (which != SelectionName::clipboard) return "Wine bridges no primary selection";
    // A Windows program's copy reaches the X side once Wine has taken the X clipboard for it.
    return x_selection(which).await_text(text, ends());
}

std::optional<int> WineRun::run_helper(const std::string& name,
                                       const std::vector<std::string>& args) {
    // The helpers are built beside the Windows program's test suites.
    const auto helper = windows_program().parent_path().parent_path() / "tests" / (name + ".exe");
    std::vector<std::string> argv = {"wine", helper.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv, wine_environment(server_.display()), scratch());
    return child.wait_exit();
}

std::string WineRun::windows_path(const std::filesystem::path& file) const {
    // Wine names the machine's root folder drive Z.
    std::string path = "Z:" + std::filesystem::absolute(file).string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace e2e
