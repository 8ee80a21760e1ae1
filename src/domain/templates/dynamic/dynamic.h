// The built-in dynamic variables ("{{$guid}}", "{{$randomInt}}", ...): their
// names and descriptions for completions, and fresh values for interpolation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/templates/date_time.h"

namespace domain::templates::dynamic {

struct DynamicVariable {
    std::string_view name;
    std::string_view description;
};

extern std::span<DynamicVariable const> const DYNAMIC_VARIABLES;

// Fills the buffer with random bytes; false when the source fails.
using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

// The operating system's cryptographic generator.
RandomSource system_random();

bool is_dynamic_name(std::string_view name);

// A fresh value; none for an unknown name or when the random source fails.
std::optional<std::string> resolve(std::string_view name, DateTime const& now, RandomSource const& random);

}  // namespace domain::templates::dynamic
