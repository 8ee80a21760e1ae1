// Threads with a stack size of their own (`start_sized_thread`), for work
// that the caller always joins, such as the start-up loader's side-file
// thread. Named like every other thread of the program.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/result.h"

namespace platform::thread {

// Joined when dropped, if no one joined it before.
class SizedThread {
public:
    SizedThread() = default;
    SizedThread(SizedThread&& o) noexcept;
    SizedThread& operator=(SizedThread&& o) noexcept;
    ~SizedThread();
    bool joinable() const { return joinable_; }
    void join();

private:
    friend Result<SizedThread> start_sized_thread(std::string_view, std::size_t, std::function<void()>);
    pthread_t handle_{};
    bool joinable_ = false;
};

// Fails with the system's text when the thread cannot be made.
Result<SizedThread> start_sized_thread(std::string_view name, std::size_t stack_bytes,
                                       std::function<void()> body);

}  // namespace platform::thread
