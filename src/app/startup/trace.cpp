/*
 * Prints timing and memory lines during start-up, each kind switched on by its own environment
 * variable. Elapsed times count from one process-wide start instant, fixed by whichever call
 * reaches it first, so the entry has to record it before any work the figures should cover. A mark
 * reads the clock, formats its line and writes it with plain system calls; the formatting
 * functions may throw, and the calls that write swallow it.
 */
#include "app/startup/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "platform/json/scan.h"

namespace app::startup {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char const* kTraceVariable = "VELMOR_STARTUP_TRACE";
constexpr char const* kProbeVariable = "IDLE_PROBE";
constexpr std::size_t kLabelWidth = 24;
constexpr std::size_t kProbeLabelWidth = 20;

// Ticks of the steady clock; kUnset until the entry (or the first mark) sets it.
constexpr Clock::rep kUnset = INT64_MIN;
std::atomic<Clock::rep> g_start_ticks{kUnset};
std::atomic<bool> g_first_frame_drawn{false};

// Sets the start only while it is unset. A failed exchange loads the stored value into `expected`,
// so the loser of a race between threads still returns the winner's start.
Clock::rep ensure_start(Clock::rep now_ticks) noexcept {
    Clock::rep expected = kUnset;
    if (g_start_ticks.compare_exchange_strong(expected, now_ticks)) return now_ticks;
    return expected;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but one column,
// and padding by bytes would shift the figures after it.
std::size_t code_points(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Whole buffer or nothing more: a short write is retried, a failure drops the rest.
void write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Never cuts a label: "first frame" has 11 code points and gets 13 spaces at width 24, while one
// of 24 or more gets none.
void append_padded(std::string& line, std::string_view label, std::size_t width) {
    line.append(label);
    std::size_t n = code_points(label);
    if (n < width) line.append(width - n, ' ');
}

}  // namespace

void record_start_instant() noexcept { ensure_start(Clock::now().time_since_epoch().count()); }

Clock::time_point start_instant() noexcept {
    return Clock::time_point(Clock::duration(ensure_start(Clock::now().time_since_epoch().count())));
}

void startup_trace(std::string_view label) noexcept {
    char const* target = std::getenv(kTraceVariable);
    if (!target) return;
    try {
        Clock::rep now = Clock::now().time_since_epoch().count();
        Clock::rep start = ensure_start(now);
        double elapsed_ms = 0.0;
        // The mark that sets the start has now == start and prints 0.0, as does one whose clock
        // reading is older than a start another thread has just set.
        if (now > start)
            elapsed_ms = std::chrono::duration<double>(Clock::duration(now - start)).count() * 1000.0;
        std::string line = format_startup_trace_line(label, elapsed_ms);

        if (target[0] == '\0' || std::strcmp(target, "1") == 0) {
            write_all(STDERR_FILENO, line);
            return;
        }
        int fd = ::open(target, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return;
        write_all(fd, line);
        ::close(fd);
    } catch (...) {
        // A trace mark never stops start-up; the line is dropped.
    }
}

void record_first_frame() noexcept {
    if (g_first_frame_drawn.exchange(true)) return;
    // A process whose entry took no start instant (a window built by other
    // code) counts from its first frame, traced or not.
    ensure_start(Clock::now().time_since_epoch().count());
    startup_trace("first frame");
}

std::string format_startup_trace_line(std::string_view label, double elapsed_ms) {
    std::string line = "[startup] ";
    append_padded(line, label, kLabelWidth);
    line += fmt::format(" {:>7.1f} ms\n", elapsed_ms);
    return line;
}

std::string format_memory_probe_line(std::string_view label, double mebibytes) {
    std::string line = "  [new] ";
    append_padded(line, label, kProbeLabelWidth);
    line += fmt::format(" {:>6.1f} MB\n", mebibytes);
    return line;
}

std::optional<std::uint64_t> working_set_bytes() noexcept {
    try {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // For the line below, stoull skips the blanks and stops at " kB", giving 12345 * 1024
            // = 12641280 bytes, which the probe prints as 12.1 MB.
            if (!line.starts_with("VmRSS:")) continue;
            // "VmRSS:     12345 kB"
            return std::stoull(line.substr(6)) * 1024;
        }
    } catch (...) {}
    return std::nullopt;
}

void memory_probe(std::string_view label) noexcept {
    char const* on = std::getenv(kProbeVariable);
    if (!on || !platform::json::valid_utf8(on)) return;
    try {
        double mib = static_cast<double>(working_set_bytes().value_or(0)) / 1024.0 / 1024.0;
        write_all(STDERR_FILENO, format_memory_probe_line(label, mib));
    } catch (...) {}
}

}  // namespace app::startup
