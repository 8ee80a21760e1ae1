// What crypto-js's hashers make of their inputs: a text is its UTF-8
// bytes and a word array its bytes (a half byte at its end padded as
// crypto-js pads it); a falsy value is no input at all; any
// other value (a number, a boolean, an object) is taken for a word array
// whose size is NaN, for which the padding step leaves one block of
// 00 00 00 80 and zeros. An HMAC key must be a text or a word array.
#pragma once

#include <string>
#include <string_view>

#include "domain/script/crypto_js/codec.h"
#include "platform/rhai/value.h"

namespace domain::script::crypto_js {

// CryptoJS.<name>(message) as raw digest bytes.
CryptoResult<std::string> digest_of(std::string_view name, platform::rhai::Value const& message);
// CryptoJS.Hmac<name>(message, key) as raw bytes.
CryptoResult<std::string> hmac_of(std::string_view name, platform::rhai::Value const& message,
                                  platform::rhai::Value const& key);

}  // namespace domain::script::crypto_js
