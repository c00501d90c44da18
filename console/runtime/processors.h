// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <thread>

// The processors the two threads run on, as far as a key's hand-over needs them: which one the
// calling thread is on, and keeping a thread on one. Each system's calls are in its own file.
namespace console::processors {

// The system's number of a processor (on Windows the group's 64 processors after the groups
// before it).
using Number = int;

// The processor the calling thread runs on now; none where the system cannot say.
std::optional<Number> current();

// Lets `thread` run on `processor` alone until the next call; false when the system refused
// it (a processor this process may not use). `thread` is a running thread that does not end
// meanwhile.
bool keep_on(std::thread& thread, Number processor);
// Lets `thread` run on every processor the calling thread may run on, as before keep_on.
bool let_anywhere(std::thread& thread);

}  // namespace console::processors
