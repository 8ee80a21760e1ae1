#include "app/storage/root/writer_stamp.h"

#include <chrono>
#include <limits>

#include "platform/process/liveness.h"

namespace app::storage::root {

namespace {

// How far the start time that the system reports may lie after the true one
// (boot time in whole seconds, start in clock ticks).
constexpr std::uint64_t kStartTimeSlackNs = 2'000'000'000;

}  // namespace

std::optional<TemporaryName> parse_writer_stamp(std::string_view rest) {
    std::uint64_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto const end = i < 2 ? rest.find('-') : rest.size();
        if (end == 0 || end == std::string_view::npos || end > 20) return std::nullopt;
        std::uint64_t value = 0;
        for (char c : rest.substr(0, end)) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        parts[i] = value;
        rest.remove_prefix(i < 2 ? end + 1 : end);
    }
    if (parts[0] == 0 || parts[0] > std::uint64_t{std::numeric_limits<long>::max()}) return std::nullopt;
    return TemporaryName{static_cast<long>(parts[0]), parts[1]};
}

bool writer_gone(TemporaryName const& name) {
    auto const started = platform::process::process_started_at_ns(name.pid);
    if (!started) return true;
    // The id now belongs to a process that started after the file was made.
    return *started > name.nanoseconds + kStartTimeSlackNs;
}

std::uint64_t now_nanoseconds() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

}  // namespace app::storage::root
