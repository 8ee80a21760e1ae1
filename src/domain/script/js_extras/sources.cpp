/*
 * Supplies time and random bytes through a per-thread pointer to the sources in force, falling
 * back to the system's when none is set. A scoped object swaps that pointer and puts the earlier
 * one back when it ends.
 */
#include "domain/script/js_extras/sources.h"

#include <chrono>

#include "platform/random/random.h"

namespace domain::script::js_extras {

namespace {

LibrarySources const& system_sources() {
    static LibrarySources const sources{
        [] {
            auto since = std::chrono::system_clock::now().time_since_epoch();
            // Floor rather than truncation, so times before the epoch also round down: -1.5 ms
            // gives -2.
            return static_cast<std::int64_t>(std::chrono::floor<std::chrono::milliseconds>(since).count());
        },
        [](std::span<std::uint8_t> out) { return platform::random::fill_random(out).has_value(); },
    };
    return sources;
}

thread_local LibrarySources const* current = nullptr;

}  // namespace

LibrarySources const& library_sources() { return current ? *current : system_sources(); }

std::int64_t now_ms() { return library_sources().now_ms(); }

platform::expected<void, platform::rhai::EvalError> fill_random(std::span<std::uint8_t> out) {
    if (!library_sources().fill_random(out))
        return platform::unexpected(platform::rhai::runtime_error(
            platform::rhai::Value::string("the system random generator failed")));
    return {};
}

platform::expected<std::uint64_t, platform::rhai::EvalError> random_u64() {
    std::uint8_t bytes[8];
    if (auto ok = fill_random(bytes); !ok) return platform::unexpected(ok.error());
    std::uint64_t v = 0;
    // Each step moves the earlier bytes up by eight bits, so the first ends up on top.
    for (auto b : bytes) v = v << 8 | b;
    return v;
}

ScopedLibrarySources::ScopedLibrarySources(LibrarySources sources)
    : previous_(current), sources_(std::move(sources)) {
    // A source left empty falls back to the system's, not to that of an enclosing scope.
    if (!sources_.now_ms) sources_.now_ms = system_sources().now_ms;
    if (!sources_.fill_random) sources_.fill_random = system_sources().fill_random;
    // Points into this object, so nested scopes must end in reverse order and on the thread that
    // made them.
    current = &sources_;
}

ScopedLibrarySources::~ScopedLibrarySources() { current = previous_; }

}  // namespace domain::script::js_extras
