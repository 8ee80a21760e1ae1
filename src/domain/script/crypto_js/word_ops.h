// The word-array operations whose results depend on a half-counted last
// byte, done as crypto-js does them on its 32-bit words: clamping keeps
// only the high nibble of that byte, concatenation shifts the appended bytes
// by half a byte (with crypto-js's own slip at word ends), and Base64 writes
// as many characters as the fractional size reaches.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/crypto_js/codec.h"
#include "domain/script/crypto_js/types.h"

namespace domain::script::crypto_js {

// sigBytes.
double significant_bytes(WordArray const& array);

WordArray clamped(WordArray array);
WordArray concatenated(WordArray const& first, WordArray const& second);

// a.concat(b) on a word array receiver: a grows in place and the result is
// a copy of it; none when a or b is no word array.
std::optional<platform::rhai::Value> concat_into(platform::rhai::Value& receiver,
                                                 std::vector<platform::rhai::Value> const& args);

// toString(encoder) and CryptoJS.enc.<encoder>.stringify.
CryptoResult<std::string> stringify(WordArray const& array, std::string_view encoder);

}  // namespace domain::script::crypto_js
