// Cryptographically secure random bytes from the kernel (getrandom(2)) and a
// uniform integer on top; used for UUIDs, nonces, OAuth state and key salts.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace platform::random {

// Fills all of `out`; fails only when the kernel refuses (no getrandom).
Result<void> fill_random(std::span<std::uint8_t> out);
Result<std::string> random_bytes(std::size_t count);

// Uniform over [low, high] (both inclusive), without modulo bias.
Result<std::uint64_t> random_uniform(std::uint64_t low, std::uint64_t high);

}  // namespace platform::random
