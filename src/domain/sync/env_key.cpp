#include "domain/sync/env_key.h"

#include <sodium.h>

#include <fmt/format.h>

#include "platform/encoding/base64.h"

namespace domain::sync {

namespace {

constexpr std::size_t kNonceBytes = 24;
constexpr std::size_t kHeaderBytes = 8;

bool sodium_ready() {
    static bool const ready = sodium_init() >= 0;
    return ready;
}

// The 5-bit value of a Crockford base32 digit, or -1.
int crockford_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == 'I' || c == 'L') return 1;
    if (c == 'O') return 0;
    static constexpr std::string_view kLetters = "ABCDEFGHJKMNPQRSTVWXYZ";
    auto at = kLetters.find(c);
    if (c == '\0' || at == std::string_view::npos) return -1;
    return 10 + static_cast<int>(at);
}

std::string without_blanks_and_hyphens(std::string_view text) {
    std::string out;
    // Unicode white space: ASCII, NEL, NBSP, the U+2000 block and the rest.
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '-' || c == ' ' || (c >= 0x09 && c <= 0x0D)) {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        static constexpr std::string_view kSpaces[] = {
            "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
            "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
            "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
            "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
        bool space = false;
        for (auto s : kSpaces) {
            if (rest.starts_with(s)) {
                i += s.size();
                space = true;
                break;
            }
        }
        if (space) continue;
        out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        ++i;
    }
    return out;
}

}  // namespace

platform::Result<std::string> open_sealed(DataKey const& key, std::string_view blob,
                                          std::string_view associated_data) {
    if (blob.size() < kSealedMagic.size() || !blob.starts_with(kSealedMagic))
        return platform::fail(std::string(kNotSealed));
    if (blob.size() == kSealedMagic.size()) return platform::fail(std::string(kTruncatedSealed));
    auto version = static_cast<std::uint8_t>(blob[kSealedMagic.size()]);
    if (version != kSealedVersion)
        return platform::fail(
            fmt::format("Encrypted with format v{}; update Velmor on this machine", unsigned{version}));
    if (blob.size() < kHeaderBytes + kNonceBytes) return platform::fail(std::string(kTruncatedSealed));
    auto const* nonce = reinterpret_cast<unsigned char const*>(blob.data() + kHeaderBytes);
    std::string_view sealed = blob.substr(kHeaderBytes + kNonceBytes);
    if (sealed.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES || !sodium_ready())
        return platform::fail(std::string(kWrongKey));
    std::string plain(sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long plain_len = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plain_len, nullptr,
            reinterpret_cast<unsigned char const*>(sealed.data()), sealed.size(),
            reinterpret_cast<unsigned char const*>(associated_data.data()), associated_data.size(), nonce,
            key.data()) != 0)
        return platform::fail(std::string(kWrongKey));
    plain.resize(plain_len);
    return plain;
}

bool KeyFile::opens_challenge(DataKey const& key) const {
    auto blob = platform::encoding::base64_decode(challenge);
    if (!blob) return false;
    auto plain = open_sealed(key, *blob, kChallengeLabel);
    if (!plain) return false;
    sodium_memzero(plain->data(), plain->size());
    return true;
}

std::optional<DataKey> parse_recovery_key(std::string_view text) {
    std::string digits = without_blanks_and_hyphens(text);
    std::string_view rest = digits;
    if (rest.size() >= 2 && rest.starts_with("VR")) rest.remove_prefix(2);
    // 32 bytes are 256 bits: 52 digits, the last one carrying 4 of its 5 bits.
    DataKey key{};
    std::size_t bytes = 0;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : rest) {
        int v = crockford_digit(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(v);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            if (bytes == key.size()) return std::nullopt;
            key[bytes++] = static_cast<std::uint8_t>(buffer >> bits);
            buffer &= (1u << bits) - 1;
        }
    }
    if (bytes != key.size()) return std::nullopt;
    return key;
}

}  // namespace domain::sync
