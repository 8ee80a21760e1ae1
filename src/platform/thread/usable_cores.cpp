/*
 * Counts the processors in the affinity mask, falling back to the hardware count and then to 1.
 */
#include "platform/thread/usable_cores.h"

#include <sched.h>

#include <thread>

namespace platform::thread {

std::size_t usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int const n = CPU_COUNT(&set);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    unsigned const all = std::thread::hardware_concurrency();
    // `hardware_concurrency` may return 0 when the count is unknown.
    return all > 0 ? all : 1;
}

}  // namespace platform::thread
