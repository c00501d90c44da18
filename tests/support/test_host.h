// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/model/picture.h"
#include "console/runtime/console.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace testing_support {

// A host that runs a program in-process on the runtime (the questionnaire, some of its
// statements, or a few operations): the test presses keys and closes the window, reads back the
// text screen and its picture, and answers the message boxes.
class TestRun final : public console::Host {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto patience = std::chrono::seconds(10);

    explicit TestRun(std::filesystem::path drive_c);
    TestRun();  // On a temporary drive C of its own.
    // On a temporary drive C of its own, with the runtime's time on `clock`.
    explicit TestRun(TestClock& clock);
    ~TestRun() override;

    void start(std::function<void(console::Console&)> program);
    // Called on the program thread with each screen it publishes, before any waiter sees it,
    // so that a test can act at an exact point of a statement. Set it before start.
    void on_publish(std::function<void(const console::TextScreen&)> action) {
        on_publish_ = std::move(action);
    }
    // Before start: the runtime's numbered allocation `allocation` finds memory exhausted.
    void fail_allocation(unsigned allocation);
    // Before start: how long after a key's hand-over the window's thread may get its processor
    // back before the processor counts as busy with other work.
    void hand_over_late_after(std::chrono::nanoseconds late) {
        console_->hand_over_late_after(late);
    }
    const std::filesystem::path& drive_c() const { return drive_c_; }
    // The runtime's clock: the system's time unless the test gave one, and its waits.
    TestClock& clock() { return *clock_; }

    // The user.
    // One key press a byte, at a person's pace: a key waits while the key buffer is full.
    void type(const std::string& bytes);
    // As fast as keys can come: a key pressed while the buffer is full is lost.
    void type_ahead(const std::string& bytes);
    bool press(console::Key key) { return console_->window().press_key(key); }
    // A paste: asked for now (the answer it belongs to), its text arriving later, or both.
    std::uint64_t ask_paste() const { return console_->window().paste_ticket(); }
    void arrive(std::uint64_t ticket, const std::string& bytes) {
        console_->window().paste(ticket, bytes);
    }
    void paste(const std::string& bytes) { arrive(ask_paste(), bytes); }
    void press_keyless() { console_->window().press_keyless(); }
    void press_pause() { console_->window().press_pause(); }
    void press_ctrl_break() { console_->window().press_ctrl_break(); }
    void close() { console_->window().request_close(); }
    // The window's side of the console, as a host holds it.
    console::WindowSide& window() { return console_->window(); }

    // What the window would show now.
    console::TextScreen screen() const;
    console::Picture picture(console::BlinkPhase phase = {}) const;
    // Waits until the published screen satisfies `ready`; false after `patience`.
    bool wait_for_screen(const std::function<bool(const console::TextScreen&)>& ready);
    bool wait_for_row(int row, const std::string& starts_with);
    // As wait_for_screen, pressing Shift whenever the program waits meanwhile, as an impatient
    // user would: it ends every timed wait on the way and goes into no answer.
    bool hurry_until(const std::function<bool(const console::TextScreen&)>& ready);

    // The message boxes. Unless boxes are answered automatically, each one waits for answer().
    void answer_boxes_with(console::BoxAnswer answer);
    std::optional<console::MessageBox> wait_for_box();
    bool box_open() const;
    void answer(console::BoxAnswer answer);
    std::vector<console::MessageBox> boxes() const;

    // The end of the run: true once the program thread has ended, false after `patience`.
    bool wait_for_end();
    bool ended() const;

    // Host.
    void screen_changed() override;
    console::BoxAnswer show_message_box(const console::MessageBox& box) override;
    void program_ended() override;

private:
    std::unique_ptr<TempFolder> own_folder_;
    std::unique_ptr<TestClock> own_clock_;
    TestClock* clock_ = nullptr;
    std::filesystem::path drive_c_;
    std::unique_ptr<console::ProgramThread> console_;
    std::function<void(const console::TextScreen&)> on_publish_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<console::MessageBox> boxes_;
    std::optional<console::BoxAnswer> auto_answer_;
    std::optional<console::BoxAnswer> answer_;
    bool box_open_ = false;
    bool ended_ = false;
};

}  // namespace testing_support
