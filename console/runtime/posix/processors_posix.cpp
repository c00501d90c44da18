// SPDX-License-Identifier: GPL-2.0-or-later
#include <pthread.h>
#include <sched.h>

#include "console/runtime/processors.h"

namespace console::processors {

std::optional<Number> current() {
    const int processor = ::sched_getcpu();
    if (processor < 0) return std::nullopt;
    return processor;
}

bool keep_on(std::thread& thread, Number processor) {
    if (processor < 0 || processor >= CPU_SETSIZE) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return ::pthread_setaffinity_np(thread.native_handle(), sizeof one, &one) == 0;
}

bool let_anywhere(std::thread& thread) {
    cpu_set_t all;
    CPU_ZERO(&all);
    return ::pthread_getaffinity_np(::pthread_self(), sizeof all, &all) == 0 &&
           ::pthread_setaffinity_np(thread.native_handle(), sizeof all, &all) == 0;
}

}  // namespace console::processors
