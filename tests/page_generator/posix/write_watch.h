// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The moment a thread enters write(2) on a file, told by the kernel itself: a seccomp filter on
// that thread hands each of its writes to the watch before the system carries it out. The watch
// lets every write go on at once but the one it waits for, which it first reports to the test.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace page_tests {

class WriteWatch {
public:
    // The write that begins `offset` bytes into what the watched thread writes to `file`:
    // `at_write` runs on the watch's own thread before that write is carried out.
    WriteWatch(std::filesystem::path file, std::size_t offset, std::function<void()> at_write)
        : file_(std::move(file)),
          offset_(offset),
          at_write_(std::move(at_write)),
          done_(eventfd(0, EFD_CLOEXEC)),
          // Started here, on the test's thread: a thread that the watched one started would
          // carry its filter, and its own writes would wait for itself.
          listener_([this] { answer(); }) {}
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    // After the watched thread has written its last (the program has ended).
    ~WriteWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t told = write(done_, &one, sizeof one);
        listener_.join();
        close(done_);
    }

    // On the thread to watch, before its first write; false when the system refuses the filter.
    bool watch_this_thread() {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
        const int listener = static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                                      SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        if (listener < 0) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            listener_fd_ = listener;
        }
        changed_.notify_all();
        return true;
    }

    // Waits for the write at the offset to come (it has run `at_write` then); false after a
    // minute, the run's patience.
    bool wait_until_seen() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return seen_; });
    }

private:
    bool writes_to_file(unsigned long long descriptor) const {
        std::error_code error;
        const auto target =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
        return !error && target == file_;
    }

    // Lets the watched thread's writes go on, one by one, until the watch ends; a thread that
    // neither writes nor ends is given up after a minute.
    void answer() {
        int listener = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A watch whose thread never came ends with the test.
            changed_.wait_for(lock, std::chrono::minutes(1),
                              [this] { return listener_fd_ >= 0 || ending_; });
            listener = listener_fd_;
        }
        std::size_t written = 0;
        for (;;) {
            pollfd ready[] = {{listener, POLLIN, 0}, {done_, POLLIN, 0}};
            const int count = listener >= 0 ? 2 : 1;
            pollfd* looked_at = listener >= 0 ? ready : ready + 1;
            if (poll(looked_at, static_cast<nfds_t>(count), 60'000) <= 0) break;
            if (listener < 0 || (ready[0].revents & POLLIN) == 0) break;
            seccomp_notif request{};
            if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;
            if (writes_to_file(request.data.args[0])) {
                if (written == offset_) {
                    at_write_();
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        seen_ = true;
                    }
                    changed_.notify_all();
                }
                written += static_cast<std::size_t>(request.data.args[2]);
            }
            seccomp_notif_resp response{};
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
        if (listener >= 0) close(listener);
    }

    const std::filesystem::path file_;
    const std::size_t offset_;
    const std::function<void()> at_write_;
    const int done_;  // Written when the watch ends.
    std::mutex mutex_;
    std::condition_variable changed_;
    int listener_fd_ = -1;
    bool seen_ = false;
    bool ending_ = false;
    std::thread listener_;
};

}  // namespace page_tests
