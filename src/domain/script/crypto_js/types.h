// The two script types of the crypto-js emulation: a word array (a byte
// sequence seen as big-endian 32-bit words) and cipher parameters (the
// ciphertext with the key, IV and salt that made it). Both are engine custom
// values with value semantics.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/value.h"

namespace domain::script::crypto_js {

inline constexpr char kWordArrayType[] = "WordArray";
inline constexpr char kCipherParamsType[] = "CipherParams";

struct WordArray {
    std::string bytes;
    // crypto-js sizes need not be whole: Hex.parse of an odd-length text
    // counts half of the last byte, a PBKDF2 keySize of 2.9 words 11.6
    // bytes. sigBytes is bytes.size() - short_by (0 <= short_by < 1).
    double short_by = 0;
    bool fractional() const { return short_by != 0; }
};

struct CipherParams {
    std::string ciphertext;
    std::string key;
    std::optional<std::string> iv;
    std::optional<std::string> salt;
    // The "format" option of the encryption: "Hex" writes the ciphertext
    // alone in hex; anything else is the OpenSSL form.
    std::string format;
};

platform::rhai::Value make_word_array(std::string bytes);
platform::rhai::Value make_word_array(WordArray array);
platform::rhai::Value make_cipher_params(CipherParams params);

// The word array or cipher parameters a value holds (directly or in a
// shared cell); null for any other value.
WordArray const* word_array_of(platform::rhai::Value const& value);
CipherParams const* cipher_params_of(platform::rhai::Value const& value);

// ceil(n / 4) signed 32-bit words, first byte most significant, the last
// word zero-filled.
std::vector<platform::rhai::Value> words_of(std::string_view bytes);

}  // namespace domain::script::crypto_js
