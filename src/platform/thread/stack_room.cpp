/*
 * Measures free stack as the distance from the current frame down to a floor that each thread
 * reads once.
 */
#include "platform/thread/stack_room.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace platform::thread {

namespace {

// The lowest usable address of this thread's stack (stacks grow down), or 0.
std::uintptr_t read_stack_floor() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* base = nullptr;
    std::size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &base, &size);
    std::size_t guard = 0;
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    if (rc != 0 || base == nullptr) return 0;
    // Leaves the guard area out of the room: base 0x10000 with a 0x1000 guard gives 0x11000.
    return reinterpret_cast<std::uintptr_t>(base) + guard;
}

}  // namespace

std::size_t stack_room() {
    // A failed read is kept too, so that thread gets the maximum on every call.
    thread_local std::uintptr_t const floor = read_stack_floor();
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (floor == 0) return std::numeric_limits<std::size_t>::max();
    // The unsigned difference would wrap to a huge value below the floor.
    return here > floor ? here - floor : 0;
}

}  // namespace platform::thread
