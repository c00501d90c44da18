// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/data_control.h"

#include "tests/e2e/driver/program_run.h"

namespace e2e {

DataControlClipboard::DataControlClipboard(RunUser user, std::vector<std::string> environment,
                                           std::filesystem::path folder,
                                           std::filesystem::path scratch)
    : user_(user),
      environment_(std::move(environment)),
      folder_(std::move(folder)),
      scratch_(std::move(scratch)) {}

const std::filesystem::path& DataControlClipboard::folder() {
    if (!folder_made_) {
        std::filesystem::create_directory(folder_);
        give_to(user_, folder_);
        folder_made_ = true;
    }
    return folder_;
}

std::string DataControlClipboard::set(const std::string& text, SelectionName which) {
    std::vector<std::string> copy = {"wl-copy"};
    if (which == SelectionName::primary) copy.push_back("--primary");
    copy.insert(copy.end(), {"--", text});
    // wl-copy leaves a process of its own serving the text, and ends once it has asked the
    // compositor for the selection.
    Child wl_copy(as_user(user_, copy), environment_, "/", scratch_ / "wl-copy.log");
    if (wl_copy.wait_exit() != 0) return "wl-copy failed: " + read_file(scratch_ / "wl-copy.log");
    // Read back, it is the compositor's selection, handed to the window that has the keyboard
    // before any key that comes after.
    const std::filesystem::path file = folder() / ("set-" + selection_label(which));
    const std::string paste = std::string("wl-paste --no-newline") +
                              (which == SelectionName::primary ? " --primary" : "") + " >'" +
                              file.string() + "'";
    Child wl_paste(as_user(user_, {"sh", "-c", paste}), environment_, "/",
                   scratch_ / "wl-paste.log");
    wl_paste.wait_exit();
    const std::string held = read_file(file);
    if (held != text)
        return "the compositor's " + selection_label(which) + " holds \"" + held + "\"";
    return {};
}

DataControlClipboard::Watcher& DataControlClipboard::watcher(SelectionName which) {
    auto found = watchers_.find(which);
    if (found != watchers_.end()) return found->second;
    // Each new text is written beside the file and moved onto it: its arrival is whole.
    Watcher made;
    made.file = folder() / ("watched-" + selection_label(which));
    made.arrivals = std::make_unique<FolderWatch>(folder());
    std::vector<std::string> argv = {"wl-paste", "--no-newline"};
    if (which == SelectionName::primary) argv.push_back("--primary");
    argv.insert(argv.end(), {"--watch", "sh", "-c", "cat >\"$0.part\" && mv \"$0.part\" \"$0\"",
                             made.file.string()});
    made.reader = Child(as_user(user_, argv), environment_, "/",
                        scratch_ / ("watch-" + selection_label(which) + ".log"));
    return watchers_.emplace(which, std::move(made)).first->second;
}

std::string DataControlClipboard::await(const std::string& text, SelectionName which,
                                        ProgramRun& run) {
    Watcher& watching = watcher(which);
    std::vector<int> fds = {watching.arrivals->fd(), watching.reader.exit_fd()};
    const std::vector<int> ended = run.ends();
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

}  // namespace e2e
