// Start-up trace: opt-in "[startup]" lines that tell how long start-up takes,
// one per named mark, in milliseconds since the process began, and the
// loader's memory probe lines. Silent unless VELMOR_STARTUP_TRACE (or
// IDLE_PROBE for the probe) is set; never fails and never throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app::startup {

// Stores the process start instant; the entry calls it first thing. Only the
// first call (or the first mark, whichever comes first) sets it.
void record_start_instant() noexcept;

// The start instant; a call before it was recorded records the current time.
std::chrono::steady_clock::time_point start_instant() noexcept;

// One trace line: "[startup] ", the label padded to 24 characters, one space,
// the milliseconds right-aligned in 7 with one decimal, then " ms\n".
std::string format_startup_trace_line(std::string_view label, double elapsed_ms);

// Writes a mark's line to standard error or appends it to the file named by
// VELMOR_STARTUP_TRACE (read afresh every time); does nothing when unset.
void startup_trace(std::string_view label) noexcept;

// The first drawn frame, only on the first call: its instant becomes the
// start instant when none was recorded, and the mark "first frame" is
// written.
void record_first_frame() noexcept;

// One probe line: "  [new] ", the label padded to 20 characters, one space,
// the mebibytes right-aligned in 6 with one decimal, then " MB\n".
std::string format_memory_probe_line(std::string_view label, double mebibytes);

// The process's resident set (VmRSS), in bytes; none when it cannot be read.
std::optional<std::uint64_t> working_set_bytes() noexcept;

// Writes a probe line to standard error when IDLE_PROBE is set (any valid
// text, the empty one included); 0.0 when the size cannot be read.
void memory_probe(std::string_view label) noexcept;

}  // namespace app::startup
