// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "tests/e2e/driver/box_text.h"
#include "tests/e2e/driver/program_run.h"

namespace e2e {

// The Linux program on X11: its own window in the test's X server, started in a fresh folder
// that is its drive C.
class X11Run : public ProgramRun {
public:
    explicit X11Run(const RunOptions& options = {});

    Window window() const { return window_; }
    const std::filesystem::path& drive_c() const { return drive_c_.path(); }
    // The factor the window's picture is expected at: the desktop's density.
    int factor() const { return factor_; }

    std::string await_next_frame() override;
    std::string await_full_screen() override;
    void type_letter(char32_t letter) override;
    std::filesystem::path page_file(const std::string& name) const override;
    std::string page_location(const std::string& name) const override;
    std::vector<std::string> new_files() const override;
    void close() override;
    std::string answer_box(const program_texts::Report& report, Reply reply) override;
    // The box answered as its user may answer it: keys or a click on a button.
    std::string answer_box(const program_texts::Report& report, e2e::Reply reply);

    std::string differences() override;

protected:
private:
    TempFolder drive_c_;
    Window window_ = 0;
    int factor_ = 1;
};

}  // namespace e2e
