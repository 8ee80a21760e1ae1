#include "platform/thread/stack_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread/scoped_workers.h"

namespace platform::thread {

namespace {

thread_local std::size_t stack_grant = 0;

// Threads with large stacks are slow to make (the stack is mapped and
// unmapped each time), so they wait for the next job once one is done.
constexpr std::size_t kMaxIdleWorkers = 4;

// Waking a sleeping thread takes tens of microseconds, more than a short
// script run, so each side looks for the other's step a little while
// before it sleeps: the worker for the next job, which a request's next
// phase brings soon after, and the caller for the job's end when the
// worker was still awake. A worker that must be woken is often put on the
// caller's own processor, where a caller awake would only hold it up.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(60);

template <class Ready>
bool spin_until(Ready const& ready) {
    auto const until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        // Lets a thread waiting for this processor, perhaps the other side, run.
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

struct Worker {
    std::mutex worker_lock;  // guards the members below; the atomics change only under it
    std::condition_variable changed;
    std::atomic<std::function<void()> const*> job{nullptr};
    std::atomic<bool> finished{false};
    bool quit = false;
    bool asleep = false;  // waiting on `changed` for a job
};

struct Pool {
    std::mutex stack_pool_lock;  // guards `idle`
    std::vector<std::shared_ptr<Worker>> idle;
    std::size_t stack_bytes = 0;
};

// Never destroyed: idle workers may still be waiting when the process ends.
Pool& pool_for(std::size_t stack_bytes) {
    static std::mutex pools_lock;
    static auto* pools = new std::vector<std::unique_ptr<Pool>>();
    std::lock_guard lock(pools_lock);
    for (auto& p : *pools)
        if (p->stack_bytes == stack_bytes) return *p;
    pools->push_back(std::make_unique<Pool>());
    pools->back()->stack_bytes = stack_bytes;
    return *pools->back();
}

void work(std::shared_ptr<Worker> const& worker, std::size_t stack_bytes) {
    stack_grant = stack_bytes;
    while (true) {
        spin_until([&] { return worker->job.load(std::memory_order_acquire) != nullptr; });
        std::unique_lock lock(worker->worker_lock);
        while (!worker->job.load() && !worker->quit) {
            worker->asleep = true;
            worker->changed.wait(lock);
            worker->asleep = false;
        }
        auto const* job = worker->job.load();
        if (!job) return;
        lock.unlock();
        (*job)();
        lock.lock();
        worker->job.store(nullptr);
        worker->finished.store(true, std::memory_order_release);
        worker->changed.notify_all();
    }
}

std::shared_ptr<Worker> start_worker(std::string_view name, std::size_t stack_bytes) {
    auto worker = std::make_shared<Worker>();
    auto started = start_detached_thread_with_stack(name, stack_bytes,
                                                    [worker, stack_bytes] { work(worker, stack_bytes); });
    if (!started) return nullptr;
    return worker;
}

}  // namespace

std::size_t current_stack_grant() { return stack_grant; }

void grant_current_stack(std::size_t stack_bytes) { stack_grant = stack_bytes; }

void run_with_stack(std::string_view name, std::size_t stack_bytes, std::function<void()> const& job) {
    if (stack_grant >= stack_bytes) return job();
    Pool& pool = pool_for(stack_bytes);
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(pool.stack_pool_lock);
        if (!pool.idle.empty()) {
            worker = std::move(pool.idle.back());
            pool.idle.pop_back();
        }
    }
    if (!worker) worker = start_worker(name, stack_bytes);
    // Without a thread of its own the job runs here, as deep as this stack lets it.
    if (!worker) return job();
    bool worker_awake = false;
    {
        std::lock_guard lock(worker->worker_lock);
        worker->finished.store(false);
        worker->job.store(&job, std::memory_order_release);
        worker_awake = !worker->asleep;
        worker->changed.notify_all();
    }
    if (!worker_awake || !spin_until([&] { return worker->finished.load(std::memory_order_acquire); })) {
        std::unique_lock lock(worker->worker_lock);
        worker->changed.wait(lock, [&] { return worker->finished.load(); });
    }
    std::lock_guard lock(pool.stack_pool_lock);
    if (pool.idle.size() < kMaxIdleWorkers) {
        pool.idle.push_back(std::move(worker));
        return;
    }
    std::lock_guard quit(worker->worker_lock);
    worker->quit = true;
    worker->changed.notify_all();
}

}  // namespace platform::thread
