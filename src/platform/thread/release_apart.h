// Letting go of a large object (a body of hundreds of megabytes) on a thread
// of its own: giving its pages back takes the system a while, which a stop
// or a cancel should not wait for.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/thread/named_thread.h"

namespace platform::thread {

inline constexpr std::string_view kReleaseThreadName = "velmor-release";

// Destroys `object` on a new thread and returns at once; where no thread
// can be started, here and now.
template <class T>
void release_apart(T object) {
    auto held = std::make_unique<T>(std::move(object));
    // A thread that cannot start drops its body, and `held` with it, here.
    if (auto started =
            start_named_thread(kReleaseThreadName, [held = std::move(held)]() mutable { held.reset(); }))
        started->detach();
}

}  // namespace platform::thread
