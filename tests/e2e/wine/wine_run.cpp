// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/wine/wine_run.h"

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

// Wine bridges only the clipboard.
const std::string no_primary = "Wine bridges no primary selection";

}  // namespace

// The prefix's programs on a screen with room for the window at its factor.
class WineDesktop : public XDesktop {
public:
    explicit WineDesktop(const RunSetup& setup)
        : XDesktop(1280 * setup.options.factor, 1024 * setup.options.factor, {},
                   setup.options.factor, true, setup.scratch),
          scratch_(setup.scratch) {}

    std::vector<std::string> command() const override {
        return {"wine", windows_program().string()};
    }
    std::vector<std::string> environment() const override {
        return wine_environment(server().display());
    }
    std::optional<std::filesystem::path> shared_drive_c() const override {
        return wine_prefix() / "drive_c";
    }

    std::optional<int> run_helper(const std::string& name, const std::vector<std::string>& args) {
        // The helpers are built beside the Windows program's test suites.
        const auto helper =
            windows_program().parent_path().parent_path() / "tests" / (name + ".exe");
        std::vector<std::string> argv = {"wine", helper.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        Child child(argv, wine_environment(server().display()), scratch_);
        return child.wait_exit();
    }

    static std::string windows_path(const std::filesystem::path& file) {
        // Wine names the machine's root folder drive Z.
        std::string path = "Z:" + std::filesystem::absolute(file).string();
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    // From inside the prefix: a letter that XTest lends a key reaches Wine's window only now
    // and then.
    void type_letter(char32_t letter) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(letter));
        if (run_helper("send_unicode", {hex}) != 0)
            throw std::runtime_error("send_unicode could not type the letter");
    }

    // The X clipboard, and then the Windows one: Wine brings an X program's clipboard over
    // some time after that program took it, and a paste before then would paste what was
    // there before.
    std::string set(const std::string& text, SelectionName which) override {
        if (which != SelectionName::clipboard) return no_primary;
        if (std::string failed = selection(which).put(text); !failed.empty()) return failed;
        const auto file = scratch_ / "awaited-clipboard";
        std::ofstream(file, std::ios::binary) << text;
        const std::optional<int> done = run_helper("clipboard_text", {"await", windows_path(file)});
        return done == 0 ? "" : "Wine never brought the clipboard over to Windows";
    }
    // A Windows program's copy reaches the X side once Wine has taken the X clipboard for it.
    std::string await(const std::string& text, SelectionName which, ProgramRun& run) override {
        if (which != SelectionName::clipboard) return no_primary;
        return XDesktop::await(text, which, run);
    }
    using XDesktop::await;

    // As the system ends a session; the helper returns once the window has answered both.
    std::string end_session(ProgramRun&) override {
        const std::optional<int> told = run_helper("window_command", {"end_session"});
        if (told == 0) return {};
        return "the end of the session was never answered (window_command ended " +
               (told ? "with " + std::to_string(*told) : std::string("never")) + ")";
    }

    // Enter or N once Wine has made the box its foreground window; the box's buttons are the
    // system's own, which the test does not find in its pixels.
    std::string answer_box(const program_texts::Report& report, BoxReply reply,
                           ProgramRun& run) override {
        const std::string title = report.title();
        if (reply != BoxReply::enter && reply != BoxReply::n_key)
            return "a box under Wine is answered with Enter or N, not with " +
                   box_reply_name(reply);
        std::optional<Window> box;
        if (!x().await([&] { return (box = x().find_window(title)).has_value(); }, deadline_after(),
                       run.ends()))
            return "no box titled \"" + title + "\" appeared";
        if (const std::string text = box_text(title); text != report.text())
            return "the box \"" + title + "\" shows \"" + text + "\", not \"" + report.text() +
                   "\"";
        // Wine takes a key for the box only once it has itself seen the keyboard's focus
        // arrive there and made the box the foreground window (a key typed before goes to the
        // main window); the X server reports the focus at once, Wine draws nothing for it.
        x().focus(*box);
        if (run_helper("window_command", {"await_foreground", title}) != 0)
            return "the box \"" + title + "\" never came to Wine's foreground";
        x().key(reply == BoxReply::enter ? "Return" : "n");
        if (!x().await([&] { return !x().exists(*box) || !x().find_window(title); }))
            return "the box \"" + title + "\" stayed open after its answer";
        if (run.running()) x().focus(window());
        return {};
    }

protected:
    // Wine's frame: the same border left, right and below, the title bar above.
    std::optional<Point> picture_in(int width, int height) const override {
        const int f = factor();
        const int border = (width - console::picture_width * f) / 2;
        const int top = height - console::picture_height * f - border;
        if (width < console::picture_width * f || border < 0 || top < 0) return std::nullopt;
        return Point{border, top};
    }

private:
    // The text that a box titled `title` shows, as the system holds it; empty when there is
    // no such box.
    std::string box_text(const std::string& title) {
        const std::filesystem::path file = scratch_ / "box_text";
        std::filesystem::remove(file);
        if (run_helper("window_command", {"box_text", title, windows_path(file)}) != 0) return {};
        std::string text = read_file(file);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    std::filesystem::path scratch_;
};

extern const Kind wine_kind{
    .name = "Wine",
    .program = Program::windows_program,
    // Wine itself comes with the Windows build's packages (scripts/packages/windows.list).
    .needs = {.commands = {"Xvfb", "xclip", "wine", "wineserver"},
              .packages = E2E_KIND_PACKAGES,
              .also = []() -> std::string {
                  if (windows_program().empty() || wine_prefix().empty())
                      return "scripts/test-windows names the .exe (PERSONAL_PAGE_EXE) and the "
                             "Wine prefix (WINEPREFIX)";
                  return {};
              }},
    .user = RunUser::test,
    .has = {.session_end = true},
    .start = [](const RunOptions& options) -> std::unique_ptr<ProgramRun> {
        return std::make_unique<WineRun>(options);
    },
};

WineRun::WineRun(const RunOptions& options)
    : ProgramRun(wine_kind, options,
                 [](const RunSetup& setup) { return std::make_unique<WineDesktop>(setup); }) {}

WineDesktop& WineRun::wine() {
    return static_cast<WineDesktop&>(desktop());
}

XSession& WineRun::x() {
    return wine().x();
}

Window WineRun::window() {
    return wine().window();
}

void WineRun::double_click(int row, int column) {
    click({row, column});
    click({row, column});
}

void WineRun::right_click(int row, int column) {
    click({row, column}, 3);
}

bool WineRun::open_system_menu() {
    XSession& x = this->x();
    const auto viewable_others = [&] {
        // The popup is a window of its own on the root, beside the program's.
        std::vector<Window> others;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x.display(), DefaultRootWindow(x.display()), &root, &parent, &children,
                        &count))
            return others;
        for (unsigned i = 0; i < count; ++i)
            if (children[i] != window() && x.attributes(children[i]).map_state == IsViewable)
                others.push_back(children[i]);
        if (children) XFree(children);
        return others;
    };
    const std::vector<Window> before = viewable_others();
    // The icon at the left of Wine's title bar, above the client area's first cells.
    const XWindowAttributes a = x.attributes(window());
    const int border = (a.width - console::picture_width * factor()) / 2;
    x.click(window(), border + 8, border + 8);
    return x.await([&] { return viewable_others().size() > before.size(); });
}

std::optional<int> WineRun::run_helper(const std::string& name,
                                       const std::vector<std::string>& args) {
    return wine().run_helper(name, args);
}

std::string WineRun::windows_path(const std::filesystem::path& file) const {
    return WineDesktop::windows_path(file);
}

}  // namespace e2e
