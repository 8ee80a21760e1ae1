// MD4 (RFC 1320) over bytes, written here because OpenSSL 3 keeps it in its
// legacy provider; used for the NT hash of NTLM authentication only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform::crypto {

using Md4Digest = std::array<std::uint8_t, 16>;

// MD4 is broken as a general hash; it stays only because NTLM defines its
// password hash with it.
Md4Digest md4(std::string_view data);

}  // namespace platform::crypto
