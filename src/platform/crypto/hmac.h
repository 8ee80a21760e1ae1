// HMAC (RFC 2104) over MD5, SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512 through OpenSSL's
// EVP_MAC; used by auth signing and scripts.
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/digest.h"

namespace platform::crypto {

enum class HmacHash { sha1, sha256, sha512, md5, sha224, sha384 };

// Raw MAC bytes (20, 32, 64, 16, 28 or 48). Any key length works: keys longer than the
// block are hashed first, as RFC 2104 says.
std::string hmac(HmacHash hash, std::string_view key, std::string_view data);

Sha256Digest hmac_sha256(std::string_view key, std::string_view data);
Md5Digest hmac_md5(std::string_view key, std::string_view data);

// Standard Base64 with padding of the HMAC-SHA256: always 44 characters.
std::string hmac_sha256_base64(std::string_view key, std::string_view data);

}  // namespace platform::crypto
