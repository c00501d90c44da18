// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/test_host.h"

#include <stdlib.h>

#include <new>

namespace testing_support {

TestRun::TestRun(std::filesystem::path drive_c)
    : own_clock_(std::make_unique<TestClock>()),
      clock_(own_clock_.get()),
      drive_c_(std::move(drive_c)),
      console_(std::make_unique<console::ProgramThread>(*this, drive_c_, *clock_)) {}

TestRun::TestRun()
    : own_folder_(std::make_unique<TempFolder>()),
      own_clock_(std::make_unique<TestClock>()),
      clock_(own_clock_.get()),
      drive_c_(own_folder_->path()),
      console_(std::make_unique<console::ProgramThread>(*this, drive_c_, *clock_)) {}

TestRun::TestRun(TestClock& clock)
    : own_folder_(std::make_unique<TempFolder>()),
      clock_(&clock),
      drive_c_(own_folder_->path()),
      console_(std::make_unique<console::ProgramThread>(*this, drive_c_, *clock_)) {}

TestRun::~TestRun() {
    {
        // Let a box that waits for the test go, so the program thread can stop.
        std::lock_guard<std::mutex> lock(mutex_);
        auto_answer_ = console::BoxAnswer::no;
        answer_ = console::BoxAnswer::no;
    }
    changed_.notify_all();
    console_.reset();
}

void TestRun::start(std::function<void(console::Console&)> program) {
    console_->start(std::move(program));
}

void TestRun::fail_allocation(unsigned allocation) {
    console_->on_allocation([allocation](unsigned number) {
        if (number == allocation) throw std::bad_alloc();
    });
}

void TestRun::type(const std::string& bytes) {
    for (const char c : bytes) {
        // A key that finds the buffer full waits until the program has taken what it would
        // and waits again; a program that never takes keys loses it after patience.
        for (;;) {
            const std::uint64_t parks = clock_->parks();
            if (press(console::Key::byte(static_cast<std::uint8_t>(c)))) break;
            if (!clock_->wait_for_park_after(parks)) break;
        }
    }
}

void TestRun::type_ahead(const std::string& bytes) {
    for (const char c : bytes) press(console::Key::byte(static_cast<std::uint8_t>(c)));
}

console::TextScreen TestRun::screen() const {
    console::TextScreen out;
    std::uint64_t generation = ~std::uint64_t{0};
    console_->window().published_screen(out, generation);
    return out;
}

console::Picture TestRun::picture(console::BlinkPhase phase) const {
    return console::render(screen(), phase);
}

bool TestRun::wait_for_screen(const std::function<bool(const console::TextScreen&)>& ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return ready(screen()); });
}

bool TestRun::wait_for_row(int row, const std::string& starts_with) {
    return wait_for_screen([&](const console::TextScreen& s) {
        return s.row_text(row).compare(0, starts_with.size(), starts_with) == 0;
    });
}

bool TestRun::hurry_until(const std::function<bool(const console::TextScreen&)>& ready) {
    const auto deadline = Clock::now() + patience;
    std::optional<console::TextScreen> before_press;
    while (!ready(screen())) {
        if (Clock::now() > deadline) return false;
        // Shift whenever the program waits: each press ends a timed wait, and the program goes
        // on until it waits again.
        const auto parked = clock_->wait_until_parked();
        if (!parked) return ready(screen());
        // Waiting for something else than a key-down (a key, the box's answer): Shift does
        // not move it, so only the screen can tell.
        if (before_press && *before_press == screen() && !parked->deadline)
            return wait_for_screen(ready);
        before_press = screen();
        press_keyless();
    }
    return true;
}

void TestRun::answer_boxes_with(console::BoxAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto_answer_ = answer;
}

std::optional<console::MessageBox> TestRun::wait_for_box() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, patience, [&] { return box_open_; })) return std::nullopt;
    return boxes_.back();
}

bool TestRun::box_open() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return box_open_;
}

void TestRun::answer(console::BoxAnswer answer) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = answer;
    }
    changed_.notify_all();
}

std::vector<console::MessageBox> TestRun::boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

bool TestRun::wait_for_end() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return ended_; });
}

bool TestRun::ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

void TestRun::screen_changed() {
    if (on_publish_) on_publish_(screen());
    // Taking the mutex orders the new screen before a waiter's next look at it.
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
}

console::BoxAnswer TestRun::show_message_box(const console::MessageBox& box) {
    std::unique_lock<std::mutex> lock(mutex_);
    boxes_.push_back(box);
    if (auto_answer_) return *auto_answer_;
    box_open_ = true;
    clock_->held_by_host(true);
    changed_.notify_all();
    changed_.wait(lock, [&] { return answer_.has_value(); });
    const console::BoxAnswer given = *answer_;
    answer_.reset();
    box_open_ = false;
    clock_->held_by_host(false);
    return given;
}

void TestRun::program_ended() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
    }
    clock_->program_ended();
    changed_.notify_all();
}

}  // namespace testing_support
