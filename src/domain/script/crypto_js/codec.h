// Bytes of script values and the named text encoders of the crypto-js
// emulation (Hex, Utf8, Latin1, Base64, Base64url), with the laxer readings
// crypto-js gives bad input, and the OpenSSL "Salted__" text form of cipher
// parameters.
#pragma once

#include <string>
#include <string_view>

#include "domain/script/crypto_js/types.h"
#include "platform/result.h"
#include "platform/rhai/error.h"

namespace domain::script::crypto_js {

template <class T>
using CryptoResult = platform::expected<T, platform::rhai::EvalError>;

// An Error with the message, as crypto-js throws them.
platform::rhai::EvalError crypto_error(std::string_view message);

// A word array's bytes; any other value the UTF-8 bytes of its plain text.
std::string byte_form(platform::rhai::Value const& value);

// Base64 of "Salted__", salt and ciphertext, or of the ciphertext alone.
std::string openssl_text(CipherParams const& params);
// The text of the format the parameters were made with: "Hex" the
// ciphertext alone in hex, else the OpenSSL form.
std::string params_text(CipherParams const& params);

// Fails only for an unknown encoder name.
CryptoResult<std::string> decode(std::string_view text, std::string_view encoder);
// Fails for an unknown encoder name and for Utf8 of bytes that are not UTF-8.
CryptoResult<std::string> encode(std::string_view bytes, std::string_view encoder);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

}  // namespace domain::script::crypto_js
