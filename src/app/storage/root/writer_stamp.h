// Which process wrote a file that a save leaves under a name of its own
// (a temporary file, a file taken aside to be removed, a record of work
// under way), and whether that process still runs: a start or a save puts
// right only what a writer that is gone left behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app::storage::root {

// The writer's process id and the time (nanoseconds since 1970) it named
// the file at.
struct TemporaryName {
    long pid = 0;
    std::uint64_t nanoseconds = 0;
};

// "<pid>-<nanoseconds>-<counter>", which ends a temporary or aside name.
std::optional<TemporaryName> parse_writer_stamp(std::string_view rest);

// The process is gone, or its id now belongs to one that started after the
// name was given.
bool writer_gone(TemporaryName const& name);

// The system clock in nanoseconds since 1970; 0 before it.
std::uint64_t now_nanoseconds();

}  // namespace app::storage::root
