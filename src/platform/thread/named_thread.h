// Starts threads that carry an OS-visible name (shown by top, gdb and crash
// reports); used for every long-lived thread such as the storage writer.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/result.h"

namespace platform::thread {

// Linux keeps at most 15 bytes of a thread name.
inline constexpr std::size_t kMaxThreadNameBytes = 15;

// The name cut to what the OS keeps, never inside a UTF-8 sequence.
std::string os_thread_name(std::string_view name);

// Names the calling thread; a name the OS refuses is left as it was.
void set_current_thread_name(std::string_view name);

// Starts `body` on a new thread named `name`. When the system cannot make the
// thread the error carries its text (e.g. "Resource temporarily unavailable"),
// so callers can say what failed in front of it.
template <class F>
requires std::is_invocable_v<std::decay_t<F>> Result<std::thread> start_named_thread(std::string_view name,
                                                                                     F&& body) {
    try {
        return std::thread([n = os_thread_name(name), fn = std::decay_t<F>(std::forward<F>(body))]() mutable {
            set_current_thread_name(n);
            fn();
        });
    } catch (std::system_error const& e) {
        return fail(e.code().message());
    }
}

}  // namespace platform::thread
