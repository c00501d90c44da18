// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/sway_run.h"

#include <stdexcept>

#include "console/model/picture.h"

namespace e2e {

namespace {

using console::picture_height;
using console::picture_width;

// The base's X server, unused: as small as Xvfb makes one.
constexpr int unused_screen = 64;
// The main window's title, as the program names it.
const std::string main_title = "Untitled";

console::MessageBox box_shown(const program_texts::Report& report) {
    return {report.title(), report.text(), console::BoxButtons::yes_no};
}

// A title as a sway criterion matches it: the whole of it, its letters as they are.
std::string title_criterion(const std::string& title) {
    std::string pattern = "^";
    for (const char c : title) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        if (c == '"') pattern += '\\';
        pattern += c;
    }
    return "title=\"" + pattern + "$\"";
}

}  // namespace

SwayRun::SwayRun(const RunOptions& options)
    : ProgramRun(Kind::sway, unused_screen, unused_screen, {}, options.factor) {
    sway_.emplace(SwayOptions{.scale = options.factor});
    give_to_compositor_user(drive_c());
    const std::vector<std::string> environment = sway_->client_environment();
    try {
        keyboard_.emplace(
            options.layout.empty() ? "us" : options.layout, sway_->runtime() / "keymap.xkb",
            as_compositor_user({WLR_VIRTUAL_KEYBOARD}), environment, scratch() / "keyboard.log");
        pointer_.emplace(as_compositor_user({WLR_VIRTUAL_POINTER}), environment,
                         scratch() / "pointer.log");
        screen_.emplace(as_compositor_user({WLR_SCREENCOPY}), environment,
                        scratch() / "screen.log");
        screen_->first();
    } catch (const std::runtime_error& error) {
        // Say what the helpers and sway said (nobody may not reach a build tree, say).
        throw std::runtime_error(
            std::string(error.what()) + "; the keyboard: " + read_file(scratch() / "keyboard.log") +
            "; the pointer: " + read_file(scratch() / "pointer.log") +
            "; the screen: " + read_file(scratch() / "screen.log") + "; sway: " + sway_->log());
    }
    std::vector<std::string> program_environment = environment;
    program_environment.insert(program_environment.end(), options.environment.begin(),
                               options.environment.end());
    started_ = Clock::now();
    program_ = Child(as_compositor_user({program_path().string()}), program_environment, drive_c(),
                     scratch() / "stderr");
}

std::vector<int> SwayRun::ends() {
    return {program_.exit_fd(), sway_->process().exit_fd(), screen_->process().exit_fd(),
            keyboard_->process().exit_fd(), pointer_->process().exit_fd()};
}

bool SwayRun::await_until(const std::function<bool()>& done, Clock::time_point deadline) {
    std::vector<int> fds = {screen_->fd(), sway_->window_events().fd()};
    const std::vector<int> ended = ends();
    fds.insert(fds.end(), ended.begin(), ended.end());
    for (;;) {
        // One look for each new copy of the screen, or change of the windows.
        screen_->take();
        sway_->window_events().drain();
        if (done()) return true;
        for (const int fd : ended)
            if (readable_now(fd)) return done();
        if (!wait_readable(fds, deadline) && Clock::now() >= deadline) return done();
    }
}

void SwayRun::type(const std::string& keys) {
    keyboard_->type(keys);
}

void SwayRun::key(const std::string& chord) {
    keyboard_->key(chord);
}

void SwayRun::type_letter(char32_t letter) {
    // With its key of the run's layout; a letter it has none for is a fault of the test.
    if (!keyboard_->type_letter(letter))
        throw std::runtime_error("the layout of the run has no key for the letter");
}

std::string SwayRun::command(const std::string& criteria, const std::string& action) {
    keyboard_->sync();
    return sway_->ipc().command("[pid=" + std::to_string(program_.pid()) + " " + criteria + "] " +
                                action);
}

std::vector<nlohmann::json> SwayRun::program_windows() {
    std::vector<nlohmann::json> windows;
    for (nlohmann::json& window : windows_of(sway_->ipc().tree()))
        if (window.value("pid", -1) == program_.pid()) windows.push_back(std::move(window));
    return windows;
}

nlohmann::json SwayRun::program_window(const std::string& title) {
    for (nlohmann::json& window : program_windows())
        if (window.value("name", "") == title) return window;
    return nlohmann::json::object();
}

bool SwayRun::shows_window(const std::string& title) {
    return program_window(title).contains("id");
}

std::string SwayRun::differences() {
    return differences_on(screen_->screen(), place_);
}

Image SwayRun::shown() {
    return picture_on(screen_->screen(), place_);
}

std::string SwayRun::await_next_frame() {
    if (std::string shown = await(); !shown.empty()) return shown;
    if (std::string error = command(title_criterion(main_title), "fullscreen enable");
        !error.empty())
        return "sway refused full screen: " + error;
    if (std::string full = await_full_screen(); !full.empty()) return "in full screen: " + full;
    if (std::string error = command(title_criterion(main_title), "fullscreen disable");
        !error.empty())
        return "sway refused to leave full screen: " + error;
    return await();
}

std::string SwayRun::await_full_screen() {
    return await_shown([&] {
        const Image& screen = screen_->screen();
        const int f = factor_;
        const Image part =
            picture_inside(screen, (screen.width - 1280 * f) / 2,
                           (screen.height - 1024 * f) / 2 + (1024 - 800) / 2 * f, 2 * f);
        return part.width ? screen_differences(part, expected_.screen())
                          : std::string("not the picture doubled, black around it\n");
    });
}

std::string SwayRun::page_location(const std::string& name) const {
    return page_file(name).string();
}

std::vector<std::string> SwayRun::new_files() const {
    return entries(drive_c());
}

void SwayRun::close() {
    if (std::string error = command(title_criterion(main_title), "kill"); !error.empty())
        throw std::runtime_error("sway did not close the window: " + error);
}

std::string SwayRun::await_report(const program_texts::Report& report) {
    if (!await_box(box_shown(report)))
        return "no box titled \"" + report.title() + "\" showed its text; stderr: " + errors();
    return {};
}

const std::filesystem::path& SwayRun::clipboard_folder() {
    if (!clipboard_folder_) {
        clipboard_folder_ = sway_->runtime() / "clipboard";
        std::filesystem::create_directory(*clipboard_folder_);
        give_to_compositor_user(*clipboard_folder_);
    }
    return *clipboard_folder_;
}

std::string SwayRun::set_clipboard(const std::string& text, SelectionName which) {
    std::vector<std::string> copy = {"wl-copy"};
    if (which == SelectionName::primary) copy.push_back("--primary");
    copy.insert(copy.end(), {"--", text});
    // wl-copy leaves a process of its own serving the text, and ends once it has asked sway
    // for the selection.
    Child wl_copy(as_compositor_user(copy), sway_->client_environment(), "/",
                  scratch() / "wl-copy.log");
    if (wl_copy.wait_exit() != 0) return "wl-copy failed: " + read_file(scratch() / "wl-copy.log");
    // Read back, it is sway's selection, handed to the window that has the keyboard before
    // any key that comes after.
    const std::filesystem::path file = clipboard_folder() / ("set-" + selection_label(which));
    const std::string paste = std::string("wl-paste --no-newline") +
                              (which == SelectionName::primary ? " --primary" : "") + " >'" +
                              file.string() + "'";
    Child wl_paste(as_compositor_user({"sh", "-c", paste}), sway_->client_environment(), "/",
                   scratch() / "wl-paste.log");
    wl_paste.wait_exit();
    const std::string held = read_file(file);
    if (held != text) return "sway's " + selection_label(which) + " holds \"" + held + "\"";
    return {};
}

std::string SwayRun::await_clipboard(const std::string& text, SelectionName which) {
    auto watcher = watchers_.find(which);
    if (watcher == watchers_.end()) {
        // Each new text is written beside the file and moved onto it: its arrival is whole.
        Watcher made;
        made.file = clipboard_folder() / ("watched-" + selection_label(which));
        made.arrivals = std::make_unique<FolderWatch>(clipboard_folder());
        std::vector<std::string> argv = {"wl-paste", "--no-newline"};
        if (which == SelectionName::primary) argv.push_back("--primary");
        argv.insert(argv.end(), {"--watch", "sh", "-c", "cat >\"$0.part\" && mv \"$0.part\" \"$0\"",
                                 made.file.string()});
        made.reader = Child(as_compositor_user(argv), sway_->client_environment(), "/",
                            scratch() / ("watch-" + selection_label(which) + ".log"));
        watcher = watchers_.emplace(which, std::move(made)).first;
    }
    Watcher& watching = watcher->second;
    std::vector<int> fds = {watching.arrivals->fd(), watching.reader.exit_fd()};
    const std::vector<int> ended = ends();
    fds.insert(fds.end(), ended.begin(), ended.end());
    const auto deadline = deadline_after();
    std::string held;
    while ((held = read_file(watching.file)) != text) {
        for (const int fd : ended)
            if (readable_now(fd))
                return "the run ended while the " + selection_label(which) + " held \"" +
                       held.substr(0, 200) + "\"";
        if (!watching.reader.running() || !wait_readable(fds, deadline))
            return "the " + selection_label(which) + " holds \"" + held.substr(0, 200) + "\"";
        watching.arrivals->drain();
    }
    return {};
}

void SwayRun::move_pointer(Point pixel) {
    // In the output's pixels, out of the output's whole: sway maps that onto its own units.
    const Image& output = screen_->screen();
    pointer_->move(pixel.x, pixel.y, output.width, output.height);
}

void SwayRun::point_at(CellPoint cell) {
    if (!place_) throw std::runtime_error("the window was never found");
    const int f = factor_;
    move_pointer(
        {place_->x + ((cell.column - 1) * console::cell_width + console::cell_width / 2) * f,
         place_->y + ((cell.row - 1) * console::cell_height + console::cell_height / 2) * f});
}

void SwayRun::drag(CellPoint from, CellPoint to) {
    constexpr unsigned left = 0x110;  // BTN_LEFT, as evdev numbers it
    point_at(from);
    pointer_->button(left, true);
    point_at({(from.row + to.row) / 2, (from.column + to.column) / 2});
    point_at(to);
    pointer_->button(left, false);
    pointer_->sync();
}

void SwayRun::click(CellPoint at, int button) {
    // The buttons' evdev codes: BTN_LEFT, BTN_RIGHT, BTN_MIDDLE.
    const unsigned code = button == 1 ? 0x110 : button == 3 ? 0x111 : 0x112;
    point_at(at);
    pointer_->button(code, true);
    pointer_->button(code, false);
    pointer_->sync();
}

std::optional<Point> SwayRun::await_box(const console::MessageBox& box) {
    const console::BoxDialog dialog(box);
    const Image expected = picture_of(dialog.screen(), dialog.columns(), dialog.rows());
    std::optional<Point> found;
    await_until([&] {
        found = find_picture(screen_->screen(), expected, factor_,
                             [&](const Image& part) { return part.pixels == expected.pixels; });
        return found.has_value();
    });
    return found;
}

std::string SwayRun::answer_box(const program_texts::Report& report, BoxReply reply) {
    return answer_box(box_shown(report), reply);
}

std::string SwayRun::answer_box(const console::MessageBox& box, BoxReply reply) {
    const std::optional<Point> at = await_box(box);
    if (!at) return "no box titled \"" + box.title + "\" showed its text; stderr: " + errors();
    // The box's window: the program's of its title that sway has (a box answered a moment
    // ago may be titled alike, but is gone from the tree by the time the next box shows).
    nlohmann::json window;
    if (!await_until([&] { return (window = program_window(box.title)).contains("id"); }))
        return "sway has no window titled \"" + box.title + "\"";
    const int id = window["id"];
    const auto window_there = [&] {
        for (const nlohmann::json& w : program_windows())
            if (w.value("id", -1) == id) return w;
        return nlohmann::json::object();
    };
    switch (reply) {
        case BoxReply::enter:
        case BoxReply::n_key:
            // sway gives a new window the keyboard.
            if (!await_until([&] { return window_there().value("focused", false); }))
                return "sway never gave the box \"" + box.title + "\" the keyboard";
            key(reply == BoxReply::enter ? "Return" : "n");
            break;
        case BoxReply::click_yes:
        case BoxReply::click_no: {
            const std::optional<Point> button = box_button(console::BoxDialog(box), reply);
            if (!button) return "the box has no button for " + box_reply_name(reply);
            constexpr unsigned left = 0x110;  // BTN_LEFT, as evdev numbers it
            move_pointer({at->x + button->x * factor_, at->y + button->y * factor_});
            pointer_->button(left, true);
            pointer_->button(left, false);
            pointer_->sync();
            break;
        }
        case BoxReply::close_button:
            if (std::string error = command("con_id=" + std::to_string(id), "kill"); !error.empty())
                return "sway did not close the box: " + error;
            break;
    }
    if (!await_until([&] { return !window_there().contains("id"); }))
        return "the box \"" + box.title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
