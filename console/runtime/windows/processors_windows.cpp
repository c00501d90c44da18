// SPDX-License-Identifier: GPL-2.0-or-later
#include <pthread.h>
#include <windows.h>

#include "console/runtime/processors.h"

namespace console::processors {

namespace {

// The processors of a group, each a bit of its affinity mask.
constexpr Number group_size = 64;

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
    // The threads are the POSIX threads of MinGW-w64's runtime, each over a Windows thread.
    const auto handle = static_cast<HANDLE>(::pthread_gethandle(thread.native_handle()));
    return handle && ::SetThreadGroupAffinity(handle, &one, nullptr) != 0;
}

}  // namespace console::processors
