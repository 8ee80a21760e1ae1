#include "platform/process/liveness.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::process {

namespace {

// Seconds since 1970 at which the system booted ("btime" of /proc/stat).
std::optional<std::uint64_t> boot_time_seconds() {
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("btime ")) continue;
        std::uint64_t value = 0;
        auto const text = std::string_view(line).substr(6);
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{}) return value;
    }
    return std::nullopt;
}

// Field 22 of /proc/<pid>/stat: clock ticks from boot to the start. The
// command name (field 2) may hold spaces and parentheses, so fields are
// counted from its last ')'.
std::optional<std::uint64_t> start_ticks(std::string const& stat) {
    auto const close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int index = 3; fields >> field; ++index) {
        if (index != 22) continue;
        std::uint64_t value = 0;
        if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc{})
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> process_started_at_ns(long pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) {
        // Without /proc the signal check still tells whether it runs.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return std::uint64_t{0};
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto const ticks = start_ticks(text.str());
    auto const boot = boot_time_seconds();
    long const per_second = ::sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || per_second <= 0) return std::uint64_t{0};
    return (*boot + *ticks / static_cast<std::uint64_t>(per_second)) * 1'000'000'000ULL +
           (*ticks % static_cast<std::uint64_t>(per_second)) * 1'000'000'000ULL /
               static_cast<std::uint64_t>(per_second);
}

}  // namespace platform::process
