// Short-lived worker threads that live inside one call: `start_worker_thread`
// starts a named thread with a stack of at least `kMinWorkerStackBytes`
// (`start_detached_thread` the same without a join), and
// `run_scoped_tasks` spreads numbered tasks over a bounded number of them and
// hands the results back by index once every worker has been joined. A
// worker that cannot start leaves its tasks to the calling thread, and a task
// that throws gives no result instead of ending the process.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace platform::thread {

inline constexpr std::size_t kMinWorkerStackBytes = std::size_t{2} * 1024 * 1024;

// A started thread; joined on `join` or at the latest when destroyed, so it
// never outlives its owner.
class WorkerThread {
public:
    WorkerThread() = default;
    // `join` runs when the worker is joined; for threads that are not
    // system threads, such as the stand-ins of tests.
    explicit WorkerThread(std::function<void()> join) : join_(std::move(join)) {}
    explicit WorkerThread(pthread_t handle) : handle_(handle), running_(true) {}
    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(WorkerThread const&) = delete;
    WorkerThread& operator=(WorkerThread const&) = delete;
    ~WorkerThread();

    bool joinable() const { return running_ || join_ != nullptr; }
    void join();

private:
    pthread_t handle_{};
    bool running_ = false;
    std::function<void()> join_;
};

// The stack a worker gets: the system default for new threads, but never
// below the minimum.
std::size_t worker_stack_bytes();

// Runs `body` on a new thread named `name`; an exception escaping the body
// is swallowed there. Fails with the system's text when the thread cannot be
// made.
Result<WorkerThread> start_worker_thread(std::string_view name, std::function<void()> body);

// Like `start_worker_thread`, but nobody joins the thread: it ends with its
// body. For work that may outlive the caller, which must then share nothing
// with it but what the body owns.
Result<void> start_detached_thread(std::string_view name, std::function<void()> body);

// Like `start_detached_thread`, with a stack of at least `stack_bytes` (and
// never below the worker default).
Result<void> start_detached_thread_with_stack(std::string_view name, std::size_t stack_bytes,
                                              std::function<void()> body);

// How detached threads are started; tests pass one that fails.
using DetachedStarter = std::function<Result<void>(std::string_view name, std::function<void()> body)>;

// How workers are started; tests pass one that fails or counts.
using ThreadStarter = std::function<Result<WorkerThread>(std::string_view name, std::function<void()> body)>;

// Runs task(0) .. task(count - 1) on at most `max_workers` threads (at least
// one). Worker k first runs task k, then takes the next task not yet taken,
// so with no more tasks than workers every task has a thread of its own.
// The tasks of a worker that cannot start run on the calling thread. The
// result at index i is task i's value, or none when it threw.
template <class R>
std::vector<std::optional<R>> run_scoped_tasks(std::size_t count, std::size_t max_workers,
                                               std::string_view name, ThreadStarter const& start,
                                               std::function<R(std::size_t)> const& task) {
    std::vector<std::optional<R>> results(count);
    if (count == 0) return results;
    auto run_one = [&](std::size_t i) noexcept {
        try {
            results[i].emplace(task(i));
        } catch (...) {
            results[i].reset();
        }
    };
    std::size_t const workers = std::min(count, std::max<std::size_t>(max_workers, 1));
    std::atomic<std::size_t> next{workers};
    auto drain = [&]() noexcept {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) run_one(i);
    };

    std::vector<WorkerThread> started;
    std::vector<std::size_t> not_started;
    started.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        Result<WorkerThread> t = fail("no thread starter");
        try {
            if (start)
                t = start(name, [&run_one, &drain, k]() noexcept {
                    run_one(k);
                    drain();
                });
        } catch (...) {
            t = fail("the thread starter failed");
        }
        if (t)
            started.push_back(std::move(*t));
        else
            not_started.push_back(k);
    }
    for (std::size_t k : not_started) run_one(k);
    // With no worker running, the rest falls to the calling thread too.
    if (started.empty()) drain();
    for (auto& t : started) t.join();
    return results;
}

}  // namespace platform::thread
