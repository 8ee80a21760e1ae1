// How much of the calling thread's stack is still free, so that walkers of
// outside input that recurse (such as the script translation) can stop
// before they run out of it, whatever stack the thread was given.
#pragma once

#include <cstddef>

namespace platform::thread {

// Bytes between the caller's frame and the end of its thread's stack; the
// largest size_t when the bounds cannot be read.
std::size_t stack_room();

}  // namespace platform::thread
