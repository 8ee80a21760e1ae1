// How many processors this process may run on: the scheduler's affinity
// mask, which a launcher or `taskset` may narrow below the machine's count
// that `std::thread::hardware_concurrency` gives. Work that splits itself
// over threads sizes the split by it.
#pragma once

#include <cstddef>

namespace platform::thread {

// At least 1.
std::size_t usable_cores();

}  // namespace platform::thread
