// Test helpers for the environment encryption format: sealing a blob the way
// profile sync does, the recovery-key text of a data key, and a key file
// whose challenge a given key opens.
#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

#include "domain/sync/env_key.h"
#include "platform/encoding/base64.h"

namespace domain::sync::testing {

// Builds magic, version, nonce, then ciphertext with its tag. The nonce is random, so sealing the
// same input twice gives different blobs. An empty string means that libsodium could not start.
inline std::string seal(DataKey const& key, std::string_view plain, std::string_view ad) {
    // Repeated calls are fine: sodium_init returns 1 when it has already run, and only a negative
    // result is a failure.
    if (sodium_init() < 0) return {};
    std::string nonce(24, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    std::string out(kSealedMagic);
    out.push_back(static_cast<char>(kSealedVersion));
    out += nonce;
    std::string cipher(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long len = 0;
    // The null argument is the secret nonce, which this algorithm does not use.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(cipher.data()), &len,
        reinterpret_cast<unsigned char const*>(plain.data()), plain.size(),
        reinterpret_cast<unsigned char const*>(ad.data()), ad.size(), nullptr,
        reinterpret_cast<unsigned char const*>(nonce.data()), key.data());
    cipher.resize(len);
    return out + cipher;
}

inline std::string recovery_key_text(DataKey const& key) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string digits = "VR";
    unsigned buffer = 0;
    int bits = 0;
    for (auto byte : key) {
        // At most 4 bits are left over from the byte before. Older bits stay higher up, where the
        // mask with 31 ignores them.
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            digits.push_back(kAlphabet[(buffer >> bits) & 31]);
        }
    }
    // 256 bits fill 51 digits and leave 1 bit. It is padded with four zero bits, so the last digit
    // is 0 or G.
    if (bits > 0) digits.push_back(kAlphabet[(buffer << (5 - bits)) & 31]);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 6 == 0) out.push_back('-');
        out.push_back(digits[i]);
    }
    return out;
}

inline DataKey key_of(std::uint8_t seed) {
    DataKey k{};
    // Values wrap at 256: seed 255 starts at 225 and its last byte is 0. Different seeds give
    // different keys.
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return k;
}

inline KeyFile key_file_for(DataKey const& key) {
    KeyFile f;
    f.version = 1;
    f.cipher = "xchacha20poly1305";
    // A key matches the file if it opens this blob under the same label.
    f.challenge = platform::encoding::base64_encode(seal(key, std::string(32, 'c'), kChallengeLabel));
    f.password = {"argon2id", 19456, 2, 1, "c2FsdA==", "d3JhcA=="};
    f.updated_at = 1700000000;
    return f;
}

}  // namespace domain::sync::testing
