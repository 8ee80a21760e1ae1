/*
 * Seals text under a 32-byte data key and opens it again, in two layers. The inner layer is a
 * binary blob with its version and nonce in clear before the ciphertext; the outer one carries
 * that blob as base64 in a short text and binds it to a name. Opening peels the layers in reverse
 * and stops at the first check that fails. A key file's challenge is itself such a blob, so a key
 * is tested by trying to open it.
 */
#include "domain/sync/env_key.h"

#include <sodium.h>

#include <algorithm>

#include <fmt/format.h>

#include "platform/encoding/base32.h"
#include "platform/encoding/base64.h"
#include "platform/records/write.h"
#include "platform/text/white_space.h"

namespace domain::sync {

namespace {

constexpr std::size_t kNonceBytes = 24;
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// 8 + 24 + 16 = 48: changing one part of the layout without the declared overhead stops the build.
static_assert(kHeaderBytes + kNonceBytes + kTagBytes == kSealedOverhead);
static_assert(sizeof(SealNonce) == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(sizeof(DataKey) == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

constexpr std::string_view kSealedHeader =
    "# Encrypted by Velmor Git Sync. Unlock it in Velmor with the sync password\n"
    "# or the recovery key.\n";

// `sodium_init` gives 0 at first, 1 when already set up and -1 on failure, so both non-negative
// results count. The static runs it once, even across threads.
bool sodium_ready() {
    static bool const ready = sodium_init() >= 0;
    return ready;
}

unsigned char const* bytes_of(std::string_view s) { return reinterpret_cast<unsigned char const*>(s.data()); }

// The first 24 bytes of HMAC-SHA256 under the data key over the label, the
// name and the text, each pair apart by one NUL byte.
SealNonce derived_nonce(DataKey const& key, std::string_view name, std::string_view plain) {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, key.data(), key.size());
    // Without the NUL bytes, name "ab" with text "c" would feed the same bytes as name "a" with
    // text "bc".
    unsigned char const zero = 0;
    crypto_auth_hmacsha256_update(&state, bytes_of(kNonceLabel), kNonceLabel.size());
    crypto_auth_hmacsha256_update(&state, &zero, 1);
    crypto_auth_hmacsha256_update(&state, bytes_of(name), name.size());
    crypto_auth_hmacsha256_update(&state, &zero, 1);
    crypto_auth_hmacsha256_update(&state, bytes_of(plain), plain.size());
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_final(&state, mac.data());
    sodium_memzero(&state, sizeof state);
    SealNonce nonce{};
    std::copy_n(mac.begin(), nonce.size(), nonce.begin());
    return nonce;
}

}  // namespace

DataKey::~DataKey() { sodium_memzero(data(), size()); }

// The caller must not use one nonce for two different texts under the same key. The associated
// data is not stored, so the opener has to supply it again.
std::string seal_env_value(DataKey const& key, SealNonce const& nonce, std::string_view plain,
                           std::string_view associated_data) {
    (void)sodium_ready();
    std::string out(kSealedMagic);
    out.push_back(static_cast<char>(kSealedVersion));
    out.append(reinterpret_cast<char const*>(nonce.data()), nonce.size());
    // The ciphertext starts at 7 + 1 + 24 = 32. A 10-byte text needs 32 + 10 + 16 = 58 bytes in
    // all. The string grows before its pointer is taken, since growing may move it.
    std::size_t const head = out.size();
    out.resize(head + plain.size() + kTagBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(out.data() + head), &written,
                                               bytes_of(plain), plain.size(), bytes_of(associated_data),
                                               associated_data.size(), nullptr, nonce.data(), key.data());
    out.resize(head + static_cast<std::size_t>(written));
    return out;
}

platform::Result<std::string> open_sealed(DataKey const& key, std::string_view blob,
                                          std::string_view associated_data) {
    if (blob.size() < kSealedMagic.size() || !blob.starts_with(kSealedMagic))
        return platform::fail(std::string(kNotSealed));
    // A blob of just the magic has no version byte to read. The version is then judged before the
    // remaining length, so another format is reported as such even when the blob is short.
    if (blob.size() == kSealedMagic.size()) return platform::fail(std::string(kTruncatedSealed));
    auto version = static_cast<std::uint8_t>(blob[kSealedMagic.size()]);
    if (version != kSealedVersion)
        return platform::fail(
            fmt::format("Encrypted with format v{}; update Velmor on this machine", unsigned{version}));
    if (blob.size() < kHeaderBytes + kNonceBytes) return platform::fail(std::string(kTruncatedSealed));
    auto const* nonce = bytes_of(blob.substr(kHeaderBytes));
    std::string_view sealed = blob.substr(kHeaderBytes + kNonceBytes);
    // Fewer than 16 bytes cannot hold a tag, and the subtraction below would wrap around. Exactly
    // 16 is a sealed empty text.
    if (sealed.size() < kTagBytes || !sodium_ready()) return platform::fail(std::string(kWrongKey));
    std::string plain(sealed.size() - kTagBytes, '\0');
    unsigned long long plain_len = 0;
    // Decryption checks the tag first, so a wrong key, other associated data and altered bytes all
    // end in the same error.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plain_len, nullptr, bytes_of(sealed),
            sealed.size(), bytes_of(associated_data), associated_data.size(), nonce, key.data()) != 0)
        return platform::fail(std::string(kWrongKey));
    plain.resize(plain_len);
    return plain;
}

std::string seal_secrets_text(DataKey const& key, std::string_view name, std::string_view plain) {
    // The name goes in twice, into the nonce and as associated data, so a sealed text moved to
    // another name no longer opens.
    auto const blob = seal_env_value(key, derived_nonce(key, name, plain), plain, name);
    std::string out(kSealedHeader);
    out += kSealedMarker;
    out += ": 1\ndata: ";
    out += platform::encoding::base64_encode(blob);
    out += '\n';
    return out;
}

platform::Result<std::string> open_sealed_secrets(DataKey const& key, std::string_view name,
                                                  std::string_view text) {
    bool marked = false;
    std::optional<std::string_view> data;
    while (!text.empty()) {
        auto const end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = platform::text::trim(line);
        if (line.size() < 5) continue;
        if (line.starts_with(kSealedMarker) && line.substr(kSealedMarker.size()).starts_with(':')) {
            // The colon must follow the marker directly, and a value other than 1 clears the mark.
            // When a key repeats, its last line wins.
            marked = platform::text::trim(line.substr(kSealedMarker.size() + 1)) == "1";
        } else if (line.starts_with("data:")) {
            data = platform::text::trim(line.substr(5));
        }
    }
    if (!marked || !data) return platform::fail(fmt::format("{} is not encrypted", name));
    auto blob = platform::encoding::base64_decode(*data);
    if (!blob) return platform::fail(fmt::format("{} is not valid encrypted data", name));
    auto plain = open_sealed(key, *blob, name);
    if (!plain) return platform::fail(fmt::format("{}: {}", name, plain.error().message));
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

std::string KeyFile::serialize() const { return platform::records::write_json_pretty(*this); }

platform::Result<KeyFile> KeyFile::deserialize(std::string_view text) {
    return platform::records::read_json_bytes<KeyFile>(text);
}

bool EnvKey::accepts_key_file(KeyFile const& other) const {
    // One data key can stand behind different challenge texts, as each nonce gives another blob.
    // Trial opening recognises the key where comparing texts would not.
    if (other.opens_challenge(key)) return true;
    return keyfile.replaces && *keyfile.replaces == other.challenge;
}

std::string format_recovery_key(DataKey const& key) {
    std::string digits = "VR" + platform::encoding::crockford_encode(key);
    std::string out;
    // 32 bytes make 52 digits, 54 with "VR", and 8 hyphens bring that to 62. The 63 reserved here
    // cover it, so appending does not leave key digits in an outgrown buffer.
    out.reserve(digits.size() + digits.size() / 6);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % 6 == 0) out.push_back('-');
        out.push_back(digits[i]);
    }
    sodium_memzero(digits.data(), digits.size());
    return out;
}

std::optional<DataKey> parse_recovery_key(std::string_view text) {
    // The prefix is judged on the text with its separators gone: the first
    // two characters that are neither "-" nor white space.
    auto significant = [&](std::size_t i) {
        while (i < text.size()) {
            if (text[i] == '-') {
                ++i;
            } else if (auto n = platform::text::white_space_length_at(text, i); n > 0) {
                i += n;
            } else {
                break;
            }
        }
        return i;
    };
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string_view digits = text;
    // V and R are base32 digits too, so a V with no R after it stays part of the key. In "v
    // r-4..." the V is at 0 and the R at 2, so decoding starts at 3.
    if (auto v = significant(0); v < text.size() && upper(text[v]) == 'V') {
        if (auto r = significant(v + 1); r < text.size() && upper(text[r]) == 'R')
            digits = text.substr(r + 1);
    }
    DataKey key{};
    auto decoded = platform::encoding::crockford_decode(digits, key);
    if (decoded != key.size()) return std::nullopt;
    return key;
}

}  // namespace domain::sync
