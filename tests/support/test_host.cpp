// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/test_host.h"

#include <stdlib.h>

#include <thread>

#include "page_generator/run_questionnaire.h"

namespace testing_support {

TestRun::TestRun(std::filesystem::path drive_c)
    : drive_c_(std::move(drive_c)),
      console_(std::make_unique<console::ProgramThread>(*this, drive_c_)) {}

TestRun::TestRun() : own_folder_(std::make_unique<TempFolder>()) {
    drive_c_ = own_folder_->path();
    console_ = std::make_unique<console::ProgramThread>(*this, drive_c_);
}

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

void TestRun::start_questionnaire() {
    start(page_generator::run_questionnaire);
}

void TestRun::type(const std::string& bytes) {
    for (const char c : bytes) {
        const auto deadline = Clock::now() + patience;
        while (!press(console::Key::byte(static_cast<std::uint8_t>(c))) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ready(screen())) {
        if (Clock::now() > deadline) return false;
        lock.unlock();
        press_keyless();
        lock.lock();
        changed_.wait_for(lock, std::chrono::milliseconds(5), [&] { return ready(screen()); });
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

std::optional<int> TestRun::wait_for_exit() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return exit_code_.has_value(); });
    return exit_code_;
}

bool TestRun::ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return exit_code_.has_value();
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
    changed_.notify_all();
    changed_.wait(lock, [&] { return answer_.has_value(); });
    const console::BoxAnswer given = *answer_;
    answer_.reset();
    box_open_ = false;
    return given;
}

void TestRun::program_ended(int exit_code) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        exit_code_ = exit_code;
    }
    changed_.notify_all();
}

}  // namespace testing_support
