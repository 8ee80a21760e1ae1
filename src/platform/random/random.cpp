#include "platform/random/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace platform::random {

Result<void> fill_random(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // Requests above 256 bytes may come back short, and any request may be
        // interrupted by a signal before the pool is ready: keep asking.
        ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(fmt::format("system random generator failed: {}", std::strerror(errno)));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Result<std::string> random_bytes(std::size_t count) {
    std::string out(count, '\0');
    TRY(fill_random(std::span(reinterpret_cast<std::uint8_t*>(out.data()), out.size())));
    return out;
}

Result<std::uint64_t> random_uniform(std::uint64_t low, std::uint64_t high) {
    if (low > high) return fail("random range is empty");
    std::uint64_t span = high - low;  // the count of values minus one
    // Draw below the largest multiple of the range size and retry above it; at
    // worst half the draws are retried.
    std::uint64_t limit = span == UINT64_MAX ? UINT64_MAX : UINT64_MAX - (UINT64_MAX - span) % (span + 1);
    while (true) {
        std::uint64_t v = 0;
        TRY(fill_random(std::span(reinterpret_cast<std::uint8_t*>(&v), sizeof v)));
        if (span == UINT64_MAX) return v;
        if (v <= limit) return low + v % (span + 1);
    }
}

}  // namespace platform::random
