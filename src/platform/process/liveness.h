// Whether a process of this machine runs, and since when: the storage writer
// asks it of the process that named a leftover temporary file, to tell a
// crashed writer's file from a live one's.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::process {

// Nanoseconds since 1970 at which the process with this id started; none
// when no such process runs. A process whose start cannot be read counts as
// running since 0.
std::optional<std::uint64_t> process_started_at_ns(long pid);

}  // namespace platform::process
