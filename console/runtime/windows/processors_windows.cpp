// SPDX-License-Identifier: GPL-2.0-or-later
#include <pthread.h>
#include <windows.h>

#include "console/runtime/processors.h"

namespace console::processors {

namespace {

// The processors of a group, each a bit of its affinity mask.
constexpr Number group_size = 64;

// The threads are the POSIX threads of MinGW-w64's runtime, each over a Windows thread.
HANDLE handle_of(std::thread& thread) {
    return static_cast<HANDLE>(::pthread_gethandle(thread.native_handle()));
}

}  // namespace

std::optional<Number> current() {
    PROCESSOR_NUMBER number{};
    ::GetCurrentProcessorNumberEx(&number);
    return number.Group * group_size + number.Number;
}

bool keep_on(std::thread& thread, Number processor) {
    if (processor < 0) return false;
    GROUP_AFFINITY one{};
    one.Group = static_cast<WORD>(processor / group_size);
    one.Mask = KAFFINITY{1} << (processor % group_size);
    const HANDLE handle = handle_of(thread);
    return handle && ::SetThreadGroupAffinity(handle, &one, nullptr) != 0;
}

bool let_anywhere(std::thread& thread) {
    GROUP_AFFINITY all{};
    const HANDLE handle = handle_of(thread);
    return handle && ::GetThreadGroupAffinity(::GetCurrentThread(), &all) != 0 &&
           ::SetThreadGroupAffinity(handle, &all, nullptr) != 0;
}

}  // namespace console::processors
