// The crypto-js script functions (hashes, HMAC, PBKDF2, encoders, random
// words, AES / DES / TripleDES encryption and decryption) and the
// registrations of the WordArray and CipherParams types.
#pragma once

#include "domain/script/crypto_js/codec.h"
#include "platform/rhai/engine.h"

namespace domain::script::crypto_js {

void register_types(platform::rhai::Engine& engine);
void register_functions(platform::rhai::Engine& engine);

// The bodies of crypto_encrypt and crypto_decrypt.
CryptoResult<platform::rhai::Value> encrypt(std::string_view algorithm, platform::rhai::Value const& message,
                                            platform::rhai::Value const& key,
                                            platform::rhai::Value const& options);
CryptoResult<platform::rhai::Value> decrypt(std::string_view algorithm,
                                            platform::rhai::Value const& ciphertext,
                                            platform::rhai::Value const& key,
                                            platform::rhai::Value const& options);

}  // namespace domain::script::crypto_js
