/*
 * Starts a joinable thread with the requested stack size and ties it to a `SizedThread`, which
 * joins when destroyed or assigned over. `start_sized_thread` passes a heap-allocated `Start` to
 * `run_start`, which owns it from then on.
 */
#include "platform/thread/sized_thread.h"

#include <cstring>
#include <string>
#include <utility>

#include "platform/thread/named_thread.h"

namespace platform::thread {

namespace {

struct Start {
    std::string name;
    std::function<void()> body;
};

void* run_start(void* arg) {
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    set_current_thread_name(start->name);
    start->body();
    return nullptr;
}

}  // namespace

SizedThread::SizedThread(SizedThread&& o) noexcept
    : handle_(o.handle_), joinable_(std::exchange(o.joinable_, false)) {}

SizedThread& SizedThread::operator=(SizedThread&& o) noexcept {
    if (this != &o) {
        // The thread held so far has to be joined while its handle is still known.
        join();
        handle_ = o.handle_;
        joinable_ = std::exchange(o.joinable_, false);
    }
    return *this;
}

SizedThread::~SizedThread() { join(); }

void SizedThread::join() {
    if (!joinable_) return;
    // A pthread may be joined only once; with the flag cleared, the destructor's call after an
    // explicit join returns at once.
    joinable_ = false;
    pthread_join(handle_, nullptr);
}

Result<SizedThread> start_sized_thread(std::string_view name, std::size_t stack_bytes,
                                       std::function<void()> body) {
    pthread_attr_t attr;
    if (int e = pthread_attr_init(&attr); e != 0) return fail(std::strerror(e));
    pthread_attr_setstacksize(&attr, stack_bytes);
    auto* start = new Start{os_thread_name(name), std::move(body)};
    SizedThread t;
    int e = pthread_create(&t.handle_, &attr, run_start, start);
    pthread_attr_destroy(&attr);
    if (e != 0) {
        // `run_start` never ran, so the block still belongs to this function.
        delete start;
        return fail(std::strerror(e));
    }
    // Set only after success: on the failure return the destructor of `t` must not join a thread
    // that was never made.
    t.joinable_ = true;
    return t;
}

}  // namespace platform::thread
