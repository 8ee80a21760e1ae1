// Semantic versions (2.0.0): parsing "1.3.0-rc.1+build.7" and the order of
// the update check, precedence first and then build metadata, where a
// version without metadata ranks below the same version with it.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace app::update {

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre;    // dot-separated identifiers
    std::vector<std::string> build;  // dot-separated identifiers

    std::string text() const;
};

platform::Result<Version> parse_version(std::string_view text);

// Precedence, then build metadata (none < some, then identifier by identifier).
std::strong_ordering compare_versions(Version const& a, Version const& b);

}  // namespace app::update
