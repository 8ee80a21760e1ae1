// The standard reason phrases of HTTP status codes (RFC 9110 and the
// registered extensions), for status lines the peer left without one.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::http {

// Empty for a code without a phrase.
std::string_view status_reason_phrase(std::uint16_t status);

}  // namespace platform::http
