// Running a deeply recursive job (a script run) on a thread whose stack is
// known to be large enough: the caller hands the job over and waits, or
// runs it itself when it already is such a thread with enough stack. The
// threads stay for later jobs, a few of them at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform::thread {

// Eight nested run_request levels, each 96 calls deep through awaited
// closures, take about 6.4 MB under the address sanitizer (1.2 MB in an
// optimised build); ten times that leaves room for deep expressions in
// every frame. Script runs ask for it, and the UI's background threads have
// it, so a script started there runs without a hand-over.
inline constexpr std::size_t kDeepStackBytes = std::size_t{64} << 20;

// Marks the calling thread, started with a stack of `stack_bytes`, as one
// that runs `run_with_stack` jobs of up to that size itself.
void grant_current_stack(std::size_t stack_bytes);

// The stack size `run_with_stack` gave the calling thread; 0 for threads it
// did not start.
std::size_t current_stack_grant();

// Runs `job` on a thread named `name` with a stack of `stack_bytes` (an
// idle one, else a new one) and waits for it; inline when the calling
// thread was started so with at least that much, or when no thread can be
// started. Jobs of different callers run on different threads.
void run_with_stack(std::string_view name, std::size_t stack_bytes, std::function<void()> const& job);

}  // namespace platform::thread
