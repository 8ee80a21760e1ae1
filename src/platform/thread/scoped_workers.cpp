/*
 * Starts pthreads with a chosen stack size and runs a `std::function` on each. Every start goes
 * through `start_block`, which passes a heap block holding name and body to `worker_entry`.
 * Joinable starts wrap the handle in a `WorkerThread`, which joins when destroyed or assigned
 * over; detached starts report only success or the error text.
 */
#include "platform/thread/scoped_workers.h"

#include <memory>
#include <system_error>

#include "platform/thread/named_thread.h"

namespace platform::thread {

namespace {

struct StartBlock {
    std::string name;
    std::function<void()> body;
};

extern "C" void* worker_entry(void* arg) {
    // Taking ownership first frees the block, and whatever the body captured, on this thread when
    // the function returns.
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(arg));
    set_current_thread_name(block->name);
    try {
        block->body();
    } catch (...) {
        // Nothing may escape a thread; the caller sees the missing result.
    }
    return nullptr;
}

// Starts the block on a new thread; the thread owns the block once it runs.
Result<pthread_t> start_block(std::string_view name, std::function<void()> body, bool detached,
                              std::size_t stack_bytes) {
    auto block = std::make_unique<StartBlock>(StartBlock{os_thread_name(name), std::move(body)});
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) return fail(std::generic_category().message(rc));
    // The first failing step leaves its code in `rc` and skips the later ones, so the attributes
    // are destroyed exactly once on either path.
    int rc = pthread_attr_setstacksize(&attr, stack_bytes);
    if (rc == 0 && detached) rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t handle{};
    if (rc == 0) rc = pthread_create(&handle, &attr, worker_entry, block.get());
    pthread_attr_destroy(&attr);
    if (rc != 0) return fail(std::generic_category().message(rc));
    // The new thread owns the block and may already have deleted it, so it must not be touched
    // here. On the failure return above, `block` still frees it.
    block.release();
    return handle;
}

}  // namespace

WorkerThread::WorkerThread(WorkerThread&& other) noexcept
    : handle_(other.handle_), running_(std::exchange(other.running_, false)), join_(std::move(other.join_)) {
    // A moved-from `std::function` has an unspecified value; clearing it keeps `other` from
    // running the callback as well.
    other.join_ = nullptr;
}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        // Overwriting `handle_` first would leave the old thread with nobody to join it, so
        // assignment can block until that thread ends.
        join();
        handle_ = other.handle_;
        running_ = std::exchange(other.running_, false);
        join_ = std::move(other.join_);
        other.join_ = nullptr;
    }
    return *this;
}

WorkerThread::~WorkerThread() { join(); }

void WorkerThread::join() {
    if (running_) {
        pthread_join(handle_, nullptr);
        running_ = false;
    }
    if (join_) {
        // `join_` is emptied before the call, so a later join, such as the destructor's, does not
        // run it again.
        auto fn = std::move(join_);
        join_ = nullptr;
        fn();
    }
}

std::size_t worker_stack_bytes() {
    // Stays 0 when the attributes cannot be read, which makes the minimum win below.
    std::size_t bytes = 0;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &bytes);
        pthread_attr_destroy(&attr);
    }
    return std::max(bytes, kMinWorkerStackBytes);
}

Result<WorkerThread> start_worker_thread(std::string_view name, std::function<void()> body) {
    auto handle = start_block(name, std::move(body), false, worker_stack_bytes());
    if (!handle) return fail(std::move(handle.error().message));
    return WorkerThread(*handle);
}

Result<void> start_detached_thread(std::string_view name, std::function<void()> body) {
    auto handle = start_block(name, std::move(body), true, worker_stack_bytes());
    if (!handle) return fail(std::move(handle.error().message));
    return {};
}

Result<void> start_detached_thread_with_stack(std::string_view name, std::size_t stack_bytes,
                                              std::function<void()> body) {
    auto handle = start_block(name, std::move(body), true, std::max(stack_bytes, worker_stack_bytes()));
    if (!handle) return fail(std::move(handle.error().message));
    return {};
}

}  // namespace platform::thread
