// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The moment a thread enters write(2), told by the kernel itself: a seccomp filter on that
// thread hands each of its writes to the watch before the system carries it out. The watch lets
// every write go on at once but the one it waits for, which it first reports to the test.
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
#include <functional>
#include <mutex>
#include <thread>

namespace page_tests {

class WriteWatch {
public:
    // The write that begins `offset` bytes into what the watched thread writes: `at_write` runs
    // on the watch's own thread before that write is carried out.
    WriteWatch(std::size_t offset, std::function<void()> at_write)
        : offset_(offset), at_write_(std::move(at_write)) {}
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    // After the watched thread has written its last (the program has ended).
    ~WriteWatch() {
        if (!listener_.joinable()) return;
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
        const int descriptor = static_cast<int>(syscall(
            SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        if (descriptor < 0) return false;
        done_ = eventfd(0, EFD_CLOEXEC);
        listener_ = std::thread([this, descriptor] { answer(descriptor); });
        return true;
    }

    // Whether the write at the offset came.
    bool seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    // Waits for the write at the offset to come (it has run `at_write` then); false after a
    // minute, the run's patience.
    bool wait_until_seen() {
        std::unique_lock<std::mutex> lock(mutex_);
        return came_.wait_for(lock, std::chrono::minutes(1), [this] { return seen_; });
    }

private:
    // Lets the watched thread's writes go on, one by one, until the watch ends; a thread that
    // neither writes nor ends is given up after a minute.
    void answer(int descriptor) {
        std::size_t written = 0;
        for (;;) {
            pollfd ready[] = {{descriptor, POLLIN, 0}, {done_, POLLIN, 0}};
            if (poll(ready, 2, 60'000) <= 0 || (ready[0].revents & POLLIN) == 0) break;
            seccomp_notif request{};
            if (ioctl(descriptor, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;
            if (written == offset_ && !seen()) {
                at_write_();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    seen_ = true;
                }
                came_.notify_all();
            }
            written += static_cast<std::size_t>(request.data.args[2]);
            seccomp_notif_resp response{};
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ioctl(descriptor, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
        close(descriptor);
    }

    std::size_t offset_;
    std::function<void()> at_write_;
    mutable std::mutex mutex_;
    std::condition_variable came_;
    bool seen_ = false;
    int done_ = -1;  // Written when the watch ends.
    std::thread listener_;
};

}  // namespace page_tests
