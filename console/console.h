#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "console/file_channels.h"
#include "console/host.h"
#include "console/key.h"
#include "console/key_buffer.h"
#include "console/text.h"
#include "console/text_screen.h"

namespace console {

// Thrown on the program thread to stop it for good; caught where the thread began.
struct ProgramStop {};

// The console runtime: the text screen, the key buffer, the waits, the file channels and the
// flags that the window side and the program thread share. The program thread runs the program
// and is the only one to touch the screen, the channels and the pending error; the window side
// reaches it only through the entries marked as its own, which use atomics and one condition
// variable.
class Console {
public:
    Console(Host& host, std::filesystem::path drive_c);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Starts `program` on the program thread. When it has stopped, the file channels are
    // closed and the host is told the exit code.
    void start(std::function<void(Console&)> program);
    // Waits for the program thread; the host calls it once program_ended has been called.
    void join();

    // The window side's entries.
    // A key-down that gives a key for the key buffer; false when the buffer was full and the
    // key is lost.
    bool press_key(Key key);
    void press_other();  // A key-down that gives none: Shift, Ctrl or Alt alone, a lock on.
    void press_pause();
    void press_break();
    void request_close();
    // Copies the published screen when it changed since `generation`, and updates it.
    bool published_screen(TextScreen& out, std::uint64_t& generation) const;

    // The program thread's side, used by the operations below.
    TextScreen& screen() { return screen_; }
    void publish();
    bool error_pending() const { return pending_error_ != 0; }
    void raise(unsigned error);
    FileChannels& files() { return files_; }
    Key take_key();
    void pause_for(std::chrono::milliseconds duration);
    void sleep(int seconds);
    [[noreturn]] void end();
    void check(unsigned statement);
    // Shows an "Out of memory" box for the allocation and stops the program.
    [[noreturn]] void out_of_memory(unsigned allocation);

private:
    void wake();
    void hold_while_paused(std::unique_lock<std::mutex>& lock);
    void error_report(unsigned statement);
    void run(const std::function<void(Console&)>& program);

    Host& host_;
    TextScreen screen_;
    FileChannels files_;
    unsigned pending_error_ = 0;  // The error raised and not yet reported.

    KeyBuffer keys_;
    std::atomic<std::uint64_t> key_downs_{0};
    std::atomic<bool> paused_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> event_{false};

    std::mutex wake_mutex_;
    std::condition_variable wake_;

    mutable std::mutex published_mutex_;
    TextScreen published_;
    std::uint64_t published_generation_ = 0;

    std::thread program_thread_;
};

// The operations the program calls, each doing nothing while an error is pending.
void console_clear(Console& console);
void console_set_colour(Console& console, int foreground);
void console_fit_line(Console& console, const Text& text);
void console_print(Console& console, const Text& text, bool end_line);
void console_sleep(Console& console, int seconds);
void console_input(Console& console, Text& variable);
[[noreturn]] void console_end(Console& console);
void statement_check(Console& console, unsigned statement);

void file_open_output(Console& console, const Text& name, int file_number);
void file_print(Console& console, int file_number, const Text& text, bool end_record);
void file_close(Console& console, int file_number);

}  // namespace console
