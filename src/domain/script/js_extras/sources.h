// The clock and the random generator that the library emulations read
// (moment's now, lodash's random, sample and shuffle, crypto-js salts and
// random words): the system's, unless a test puts its own in place on the
// calling thread for a while.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/result.h"
#include "platform/rhai/error.h"

namespace domain::script::js_extras {

struct LibrarySources {
    // Milliseconds since the Unix epoch, rounded down.
    std::function<std::int64_t()> now_ms;
    // Fills all of the span; false when the generator failed.
    std::function<bool(std::span<std::uint8_t>)> fill_random;
};

// The sources in force on this thread.
LibrarySources const& library_sources();

std::int64_t now_ms();
// Fills the bytes, or gives the script error that says the generator failed.
platform::expected<void, platform::rhai::EvalError> fill_random(std::span<std::uint8_t> out);
// 64 bits from the generator, first byte most significant.
platform::expected<std::uint64_t, platform::rhai::EvalError> random_u64();

// Replaces the sources on this thread until it goes out of scope.
class ScopedLibrarySources {
public:
    explicit ScopedLibrarySources(LibrarySources sources);
    ~ScopedLibrarySources();
    ScopedLibrarySources(ScopedLibrarySources const&) = delete;
    ScopedLibrarySources& operator=(ScopedLibrarySources const&) = delete;

private:
    LibrarySources const* previous_;
    LibrarySources sources_;
};

}  // namespace domain::script::js_extras
