// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/runtime/console.h"

#include <cstdio>
#include <new>

#include "console/latency_probe.h"
#include "console/model/errors.h"

namespace console {

namespace {

// The allocation numbers of the "Out of memory" boxes.
constexpr unsigned allocation_elsewhere = 18;

// The keys handed over as any wake-up is after one that the program thread took late, before
// the hand-over is tried again: on a machine that stays busy one key in so many pays for the
// try.
constexpr int keys_after_a_late_hand_over = 32;

// Marks the program thread as waiting (a timed wait, a box) for as long as it lives.
struct Waiting {
    explicit Waiting(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
    ~Waiting() { flag_ = false; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    std::atomic<bool>& flag_;
};

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

Console::Console(Host& host, std::filesystem::path drive_c, Clock& clock)
    : host_(host), clock_(clock), files_(std::move(drive_c)) {
    published_ = screen_;
}

Console::~Console() {
    if (program_thread_.joinable()) {
        request_close();
        program_thread_.join();
    }
}

void Console::start(std::function<void(Console&)> program) {
    program_thread_ = std::thread([this, program = std::move(program)] { run(program); });
}

void Console::join() {
    if (program_thread_.joinable()) program_thread_.join();
}

void Console::run(const std::function<void(Console&)>& program) {
    try {
        try {
            program(*this);
        } catch (const std::bad_alloc&) {
            out_of_memory(allocation_elsewhere);
        }
    } catch (const ProgramStop&) {
    }
    {
        // From here on the thread may be gone whenever the window thread looks.
        std::lock_guard<std::mutex> lock(wake_mutex_);
        program_left_ = true;
    }
    files_.close_all();
    host_.program_ended();
}

// The window side.

void Console::wake() {
    // Taking the mutex orders the flag change before the waiter's next look at it.
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        clock_.changed();
    }
    wake_.notify_all();
}

void Console::hand_over_key() {
    bool step_aside = false;
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        clock_.changed();
        if (keys_held_back_ > 0) {
            --keys_held_back_;
        } else if (taking_key_) {
            // Only a waiting program thread is moved: a running one would have to be migrated
            // while this thread waits, and it takes the key without a wake-up anyway.
            step_aside = keep_program_here();
        }
    }
    wake_.notify_all();
    if (!step_aside) return;
    // The program thread is ready on this processor: it runs now and echoes the key, instead
    // of after whatever else this thread does before it sleeps.
    const auto stepped_aside = std::chrono::steady_clock::now();
    std::this_thread::yield();
    // Back this late, the processor had other work that came before this thread: a yield
    // loses its turn to such work, where a wake-up would not.
    if (std::chrono::steady_clock::now() - stepped_aside > hand_over_late_) {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        stand_back();
    }
}

bool Console::keep_program_here() {
    const std::optional<processors::Number> here = processors::current();
    if (!here || program_left_ || !program_thread_.joinable()) return false;
    if (program_processor_ != here)
        program_processor_ = processors::keep_on(program_thread_, *here) ? here : std::nullopt;
    return program_processor_.has_value();
}

void Console::stand_back() {
    if (program_processor_ && !program_left_ && program_thread_.joinable())
        processors::let_anywhere(program_thread_);
    program_processor_.reset();
    keys_held_back_ = keys_after_a_late_hand_over;
}

bool Console::press_key(Key key) {
    // A key after Pause only resumes, and is itself discarded.
    if (paused_.exchange(false)) {
        wake();
        return true;
    }
    bool kept = keys_.push(key);
    if (!kept && reading_) kept = wait_for_room(key);
    LATENCY_PROBE(key_buffered);
    key_downs_.fetch_add(1);
    hand_over_key();
    return kept;
}

bool Console::wait_for_room(Key key) {
    // Long enough for any take of the line input, short enough that the window never seems
    // to hang when the reader is held (a bell's pause).
    const auto deadline = clock_.now() + std::chrono::milliseconds(100);
    std::unique_lock<std::mutex> lock(wake_mutex_);
    for (;;) {
        if (keys_.push(key)) return true;
        if (!reading_ || stop_) return false;
        const auto room = [this] { return !keys_.full() || !reading_ || stop_; };
        if (!clock_.wait(room_, lock, deadline, room)) return keys_.push(key);
    }
}

void Console::press_keyless() {
    if (paused_.exchange(false)) {
        wake();
        return;
    }
    key_downs_.fetch_add(1);
    wake();
}

void Console::press_pause() {
    paused_ = true;
    event_ = true;
    key_downs_.fetch_add(1);
    wake();
}

void Console::press_ctrl_break() {
    request_close();
}

void Console::request_close() {
    stop_ = true;
    event_ = true;
    wake();
}

std::uint64_t Console::paste_ticket() const {
    if (reading_) return answers_begun_;
    // Between two questions the paste waits for the next; in a wait there is none.
    if (!waiting_) return answers_begun_ + 1;
    return 0;
}

void Console::paste(std::uint64_t ticket, std::string bytes) {
    if (ticket == 0 || bytes.empty()) return;
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        if (answers_ended_ >= ticket) return;
        pastes_.push_back({ticket, keys_.pushed(), std::move(bytes), 0});
        clock_.changed();
    }
    wake_.notify_all();
}

bool Console::published_screen(TextScreen& out, std::uint64_t& generation) const {
    std::lock_guard<std::mutex> lock(published_mutex_);
    if (generation == published_generation_) return false;
    out = published_;
    generation = published_generation_;
    return true;
}

// The program thread.

void Console::publish() {
    {
        std::lock_guard<std::mutex> lock(published_mutex_);
        if (published_ == screen_) return;
        published_ = screen_;
        ++published_generation_;
    }
    LATENCY_PROBE(screen_published);
    host_.screen_changed();
}

void Console::raise(unsigned error) {
    if (pending_error_ != 0) return;
    pending_error_ = error;
    event_ = true;
}

std::optional<Key> Console::pasted_key() {
    while (!pastes_.empty()) {
        Paste& paste = pastes_.front();
        // A paste for an answer that ended (an Enter typed before it arrived) types nothing.
        if (paste.answer < answers_begun_ || (paste.answer == answers_begun_ && !reading_)) {
            pastes_.pop_front();
            continue;
        }
        // A paste for a later answer, or one whose keys typed before it are still waiting.
        if (paste.answer != answers_begun_ || keys_.taken() < paste.after_keys) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(paste.bytes[paste.next++]);
        if (paste.next == paste.bytes.size()) pastes_.pop_front();
        return Key::byte(byte);
    }
    return std::nullopt;
}

Key Console::take_key() {
    std::unique_lock<std::mutex> lock(wake_mutex_);
    for (;;) {
        if (stop_) throw ProgramStop{};
        // A paste's turn comes once the keys typed before it are taken; keys typed after it
        // arrived wait behind it.
        if (const auto key = pasted_key()) {
            clock_.changed();
            return *key;
        }
        if (const auto key = keys_.pop()) {
            clock_.changed();
            room_.notify_one();
            return *key;
        }
        taking_key_ = true;
        clock_.wait(wake_, lock, std::nullopt, [this] {
            return stop_ || !keys_.empty() ||
                   (!pastes_.empty() && reading_ && pastes_.front().answer <= answers_begun_);
        });
        taking_key_ = false;
        LATENCY_PROBE(program_awake);
    }
}

void Console::reading_keys(bool reading) {
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        reading_ = reading;
        if (reading)
            ++answers_begun_;
        else
            ++answers_ended_;
        clock_.changed();
    }
    room_.notify_all();
}

void Console::pause_for(std::chrono::milliseconds duration) {
    const auto deadline = clock_.now() + duration;
    std::unique_lock<std::mutex> lock(wake_mutex_);
    if (clock_.wait(wake_, lock, deadline, [this] { return stop_.load(); })) throw ProgramStop{};
}

void Console::hold_while_paused(std::unique_lock<std::mutex>& lock) {
    clock_.wait(wake_, lock, std::nullopt, [this] { return !paused_ || stop_; });
    if (stop_) throw ProgramStop{};
}

void Console::sleep(int seconds) {
    const Waiting waiting(waiting_);
    const auto keys_before = key_downs_.load();
    const bool for_a_key = seconds <= 0;
    const auto deadline = clock_.now() + std::chrono::seconds(seconds);
    const auto woken = [&] { return stop_ || paused_ || key_downs_ != keys_before; };
    std::unique_lock<std::mutex> lock(wake_mutex_);
    for (;;) {
        hold_while_paused(lock);
        if (key_downs_ != keys_before) return;
        const auto until = for_a_key ? std::nullopt : std::optional<Clock::time_point>(deadline);
        if (!clock_.wait(wake_, lock, until, woken)) return;
    }
}

void Console::end() {
    waiting_ = true;
    files_.close_all();
    screen_.set_scroll_region(prompt_row, prompt_row);
    screen_.locate(prompt_row, 1);
    screen_.end_line();
    screen_.print("Press any key to continue", false);
    // Keys typed before the prompt can be seen are dropped; the first key after it answers.
    keys_.discard();
    publish();
    take_key();
    throw ProgramStop{};
}

void Console::check(unsigned statement) {
    if (!event_.exchange(false)) return;
    {
        std::unique_lock<std::mutex> lock(wake_mutex_);
        hold_while_paused(lock);
    }
    if (pending_error_ != 0) error_report(statement);
    // A close request while the report was open ends the program before the next statement.
    if (stop_) throw ProgramStop{};
}

void Console::error_report(unsigned statement) {
    const MessageBox box{report_title(pending_error_), report_text(statement, pending_error_),
                         BoxButtons::yes_no};
    BoxAnswer answer = [&] {
        const Waiting waiting(waiting_);
        return host_.show_message_box(box);
    }();
    if (answer == BoxAnswer::failed) {
        // No box could be shown: say it where a user can still read it, and go on as with Yes.
        std::fprintf(stderr, "%s: %s\n", box.title.c_str(), one_line(box.text).c_str());
        answer = BoxAnswer::yes;
    }
    if (answer == BoxAnswer::no) throw ProgramStop{};
    pending_error_ = 0;
}

void Console::out_of_memory(unsigned allocation) {
    const MessageBox box{out_of_memory_title(allocation), std::string(out_of_memory_text),
                         BoxButtons::ok};
    waiting_ = true;
    if (host_.show_message_box(box) == BoxAnswer::failed)
        std::fprintf(stderr, "%s: %s\n", box.title.c_str(), box.text.c_str());
    throw ProgramStop{};
}

}  // namespace console
