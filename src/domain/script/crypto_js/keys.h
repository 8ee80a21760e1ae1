// Hashes by crypto-js name, HMAC, PBKDF2, OpenSSL's EVP_BytesToKey and the
// readers of option maps, for the crypto-js emulation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/script/crypto_js/codec.h"
#include "platform/crypto/hmac.h"
#include "platform/rhai/value.h"

namespace domain::script::crypto_js {

// MD5, SHA1, SHA224, SHA256, SHA384 or SHA512; none for another name.
std::optional<platform::crypto::Hash> hash_named(std::string_view name);
// "CryptoJS.<name> is not supported" for an unknown name.
CryptoResult<std::string> hash(std::string_view name, std::string_view message);
// "CryptoJS.Hmac<name> is not supported" for an unknown name.
CryptoResult<std::string> hmac(std::string_view name, std::string_view key, std::string_view message);
// PBKDF2 with HMAC of the named hash; `length` bytes (0 computes nothing).
CryptoResult<std::string> pbkdf2(std::string_view hasher, std::string_view password, std::string_view salt,
                                 std::int64_t iterations, std::size_t length);
// MD5, one iteration, cut to key_length + iv_length bytes.
std::string evp_bytes_to_key(std::string_view password, std::string_view salt, std::size_t key_length,
                             std::size_t iv_length);

// An integer as it is, a float truncated (NaN 0, saturating); none for a
// missing key or any other value.
std::optional<std::int64_t> option_int(platform::rhai::Map const& options, std::string_view key);
// A map argument (also in a shared cell), else an empty map.
platform::rhai::Map options_map(platform::rhai::Value const& value);
// The entry when present and not undefined.
platform::rhai::Value const* option_value(platform::rhai::Map const& options, std::string_view key);

}  // namespace domain::script::crypto_js
