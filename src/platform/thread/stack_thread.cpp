#include "platform/thread/stack_thread.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/thread/scoped_workers.h"

namespace platform::thread {

namespace {

thread_local std::size_t stack_grant = 0;

// Threads with large stacks are slow to make (the stack is mapped and
// unmapped each time), so they wait for the next job once one is done.
constexpr std::size_t kMaxIdleWorkers = 4;

struct Worker {
    std::mutex worker_lock;  // guards the members below
    std::condition_variable changed;
    std::function<void()> const* job = nullptr;
    bool finished = false;
    bool quit = false;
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
    std::unique_lock lock(worker->worker_lock);
    while (true) {
        worker->changed.wait(lock, [&] { return worker->job || worker->quit; });
        if (!worker->job) return;
        auto const* job = worker->job;
        lock.unlock();
        (*job)();
        lock.lock();
        worker->job = nullptr;
        worker->finished = true;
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
    {
        std::unique_lock lock(worker->worker_lock);
        worker->finished = false;
        worker->job = &job;
        worker->changed.notify_all();
        worker->changed.wait(lock, [&] { return worker->finished; });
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
