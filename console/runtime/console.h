// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "console/files/file_channels.h"
#include "console/host.h"
#include "console/model/key.h"
#include "console/model/text.h"
#include "console/model/text_screen.h"
#include "console/operations.h"
#include "console/runtime/clock.h"
#include "console/runtime/key_buffer.h"
#include "console/runtime/processors.h"
#include "console/window_side.h"

namespace console {

// Thrown on the program thread to stop it for good; caught where the thread began.
struct ProgramStop {};

class ProgramThread;

// The console runtime as the program thread sees it: the text screen, the key buffer, the waits,
// the file channels and the pending error. Only the program thread touches them. The window's
// entries are private here: a host reaches them through ProgramThread::window(). The two
// threads meet through atomics, two condition variables (one wakes the program thread, one
// tells a key waiting at a full buffer that there is room) and the published copy of the
// screen under its mutex.
//
// A key that the program thread waits for is handed over on the window thread's processor: the
// program thread is kept on the processor where the window thread runs (and moved with it),
// so that the key wakes it on a processor that is awake rather than on an idle one that must
// first be woken, and the window thread gives way to it there, so that it echoes at once and
// its wake of the window thread finds that thread ready. The window thread itself is never
// kept anywhere: the window system wakes it wherever the system sees fit. A hand-over after
// which the window thread got its processor back late found the processor busy with other
// work (a loaded machine): the program thread is let run anywhere again, and the next keys
// wake it as any wake-up does, before the hand-over is tried again.
class Console final : private WindowSide {
public:
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The program thread's side, used by the operations below.
    TextScreen& screen() { return screen_; }
    void publish();
    bool error_pending() const { return pending_error_ != 0; }
    void raise(unsigned error);
    FileChannels& files() { return files_; }
    Key take_key();
    // While the line input reads, a key that finds the buffer full waits a moment for the
    // reader to make room instead of being lost: the reader is there and takes keys as fast
    // as they come. Keys typed ahead while nothing reads are still limited to the 15 slots.
    void reading_keys(bool reading);
    void pause_for(std::chrono::milliseconds duration);
    void sleep(int seconds);
    [[noreturn]] void end();
    void check(unsigned statement);
    // Shows an "Out of memory" box for the allocation and stops the program.
    [[noreturn]] void out_of_memory(unsigned allocation);
    // One of the runtime's numbered allocations: made, or when memory runs out the "Out of
    // memory" box that names it and the end of the program.
    template <typename T, typename... Arguments>
    std::unique_ptr<T> allocate(unsigned allocation, Arguments&&... arguments) {
        try {
            if (allocation_hook_) allocation_hook_(allocation);
            return std::make_unique<T>(std::forward<Arguments>(arguments)...);
        } catch (const std::bad_alloc&) {
            out_of_memory(allocation);
        }
    }

private:
    friend class ProgramThread;
    Console(Host& host, std::filesystem::path drive_c, Clock& clock);

    // Starts `program` on the program thread. When it has stopped, the file channels are
    // closed and the host is told the exit code.
    void start(std::function<void(Console&)> program);
    // Waits for the program thread; the host calls it once program_ended has been called.
    void join();

    // The window side's entries.
    bool press_key(Key key) override;
    void press_keyless() override;
    void press_pause() override;
    void press_ctrl_break() override;
    void request_close() override;
    std::uint64_t paste_ticket() const override;
    void paste(std::uint64_t ticket, std::string bytes) override;
    bool published_screen(TextScreen& out, std::uint64_t& generation) const override;

    void wake();
    // The window thread's hand-over of a key the program thread waits for (see above).
    void hand_over_key();
    // Under wake_mutex_, on the window thread: keeps the program thread on the calling thread's
    // processor; false when it could not be kept there.
    bool keep_program_here();
    // Under wake_mutex_, on the window thread: lets the program thread run anywhere for the
    // next keys.
    void stand_back();
    bool wait_for_room(Key key);
    // The next byte of a paste that belongs to the answer being read and whose turn has come;
    // drops pastes whose answer has ended. Under wake_mutex_.
    std::optional<Key> pasted_key();
    void hold_while_paused(std::unique_lock<std::mutex>& lock);
    void error_report(unsigned statement);
    void run(const std::function<void(Console&)>& program);

    Host& host_;
    Clock& clock_;
    // Called on the program thread before each numbered allocation; it may throw
    // std::bad_alloc, as the allocation itself would when memory runs out.
    std::function<void(unsigned)> allocation_hook_;
    TextScreen screen_;
    FileChannels files_;
    unsigned pending_error_ = 0;  // The error raised and not yet reported.

    KeyBuffer keys_;
    std::atomic<std::uint64_t> key_downs_{0};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> event_{false};
    std::atomic<bool> reading_{false};
    // A paste has no answer while the program waits (a timed wait, the end prompt, a box).
    std::atomic<bool> waiting_{false};
    std::atomic<std::uint64_t> answers_begun_{0};
    std::atomic<std::uint64_t> answers_ended_{0};

    // The pastes that arrived and are not yet typed, in order, under wake_mutex_.
    struct Paste {
        std::uint64_t answer = 0;
        std::uint64_t after_keys = 0;  // Typed after this many keys were pushed.
        std::string bytes;
        std::size_t next = 0;
    };
    std::deque<Paste> pastes_;

    std::mutex wake_mutex_;
    std::condition_variable wake_;
    // Under wake_mutex_: the program thread waits for a key, or has left its program for good.
    bool taking_key_ = false;
    bool program_left_ = false;
    // The window thread's own: the processor the program thread is kept on, how many keys
    // still wake it as any wake-up after a late hand-over, and how long after the hand-over
    // the window thread's processor may come back before the hand-over counts as late.
    std::optional<processors::Number> program_processor_;
    int keys_held_back_ = 0;
    std::chrono::nanoseconds hand_over_late_ = std::chrono::microseconds(500);
    std::condition_variable room_;  // A slot of the key buffer was freed.

    mutable std::mutex published_mutex_;
    TextScreen published_;
    std::uint64_t published_generation_ = 0;

    std::thread program_thread_;
};

// The program's run as a host holds it: it starts and joins the program thread and hands the
// window its side of the console. The screen and the channels stay out of the host's reach.
class ProgramThread {
public:
    // Drive C is the folder given, or the one the program was started in; the time is the
    // clock given, or the system's.
    ProgramThread(Host& host, std::filesystem::path drive_c, Clock& clock = system_clock())
        : console_(host, std::move(drive_c), clock) {}
    explicit ProgramThread(Host& host) : console_(host, start_folder(), system_clock()) {}

    // Before start: a hook called on the program thread before each numbered allocation (the
    // line input's copy of the screen, 16), which may throw std::bad_alloc.
    void on_allocation(std::function<void(unsigned)> hook) {
        console_.allocation_hook_ = std::move(hook);
    }
    // Before start: how long after a key's hand-over the window thread may get its processor
    // back before the processor counts as busy with other work (half a millisecond; a test
    // whose threads are slow for other reasons allows more).
    void hand_over_late_after(std::chrono::nanoseconds late) { console_.hand_over_late_ = late; }
    void start(std::function<void(Console&)> program) { console_.start(std::move(program)); }
    void join() { console_.join(); }
    WindowSide& window() { return console_; }
    const WindowSide& window() const { return console_; }

private:
    Console console_;
};

}  // namespace console
