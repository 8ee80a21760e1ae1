#include "platform/thread/stack_thread.h"

#include "platform/thread/scoped_workers.h"

namespace platform::thread {

namespace {

thread_local std::size_t stack_grant = 0;

}  // namespace

std::size_t current_stack_grant() { return stack_grant; }

void run_with_stack(std::string_view name, std::size_t stack_bytes, std::function<void()> const& job) {
    if (stack_grant >= stack_bytes) return job();
    auto worker = start_worker_thread_with_stack(name, stack_bytes, [&job, stack_bytes] {
        stack_grant = stack_bytes;
        job();
    });
    // Without a thread of its own the job runs here, as deep as this stack lets it.
    if (!worker) return job();
    worker->join();
}

}  // namespace platform::thread
