// Start-up trace: opt-in "[startup]" lines that tell how long start-up takes,
// one per named mark, in milliseconds since the process began. Silent unless
// VELMOR_STARTUP_TRACE is set; never fails and never throws.
#pragma once

#include <chrono>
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

}  // namespace app::startup
