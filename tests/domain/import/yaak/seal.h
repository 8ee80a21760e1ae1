// A test workspace key (bytes 1 to 32, the key text below) and blocks sealed
// with it the way Yaak writes them, made with libsodium.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

#include "domain/import/yaak/workspace_key.h"

namespace yaak_test {

using domain::import::yaak::WorkspaceKey;

// The Reveal Key text of test_key(), without its "YK".
inline constexpr std::string_view kKeyText = "041061050R3GG28A1C60T3GF208H44RM2MB1E60S38DHR78Y3WG0";

inline WorkspaceKey test_key(unsigned char first = 1) {
    std::array<unsigned char, 32> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(first + i);
    return WorkspaceKey(bytes);
}

inline std::string seal(WorkspaceKey const& key, std::string_view plain, unsigned char nonce_byte = 3) {
    EXPECT_GE(sodium_init(), 0);
    std::string block = "yA4k3nC";
    block.push_back('\x01');
    std::string nonce(24, static_cast<char>(nonce_byte));
    block += nonce;
    std::string sealed(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long n = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(sealed.data()), &n,
        reinterpret_cast<unsigned char const*>(plain.data()), plain.size(), nullptr, 0, nullptr,
        reinterpret_cast<unsigned char const*>(nonce.data()), key.data());
    sealed.resize(n);
    return block + sealed;
}

}  // namespace yaak_test
