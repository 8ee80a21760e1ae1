/*
 * Turns key text into a wiped-on-destruction key and uses that key to open encrypted blocks. The
 * secure-value reader and the challenge check both strip their text wrapping, decode base64 and
 * hand the raw block to `decrypt_bytes`, which alone knows the block layout. Failures come back as
 * message results, except in the challenge check, which reduces them to a bool.
 */
#include "domain/import/yaak/workspace_key.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <cstdint>

#include "platform/encoding/base32.h"
#include "platform/encoding/base64.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::import::yaak {

namespace {

constexpr std::string_view kMagic = "yA4k3nC";
constexpr std::size_t kNonceOffset = 8;
// 8 + 24 = 32: seven magic bytes at 0 to 6, the version byte at 7, the nonce at 8 to 31, then the
// ciphertext.
constexpr std::size_t kHeaderSize = kNonceOffset + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::string_view kEncryptedKeyPrefix = "YENC_";

static_assert(kHeaderSize == 32);
static_assert(WorkspaceKey::size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

bool sodium_ready() {
    // `sodium_init` returns 1 when the library is already set up, so only a negative result is a
    // failure. The static runs it once, even with several threads calling.
    static bool const ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

WorkspaceKey::WorkspaceKey(std::array<unsigned char, size> const& bytes) : bytes_(bytes) {}

// Declaring the copy operations leaves the class without implicit moves, so a "moved" key is
// really copied and its source is still wiped by its own destructor.
WorkspaceKey::WorkspaceKey(WorkspaceKey const& other) : bytes_(other.bytes_) {}

WorkspaceKey& WorkspaceKey::operator=(WorkspaceKey const& other) {
    bytes_ = other.bytes_;
    return *this;
}

WorkspaceKey::~WorkspaceKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

bool WorkspaceKey::same_as(WorkspaceKey const& other) const {
    return sodium_memcmp(bytes_.data(), other.bytes_.data(), size) == 0;
}

platform::Result<WorkspaceKey> decode_workspace_key(std::string_view text) {
    auto rest = platform::text::trim(text);
    if (rest.starts_with("YK") || rest.starts_with("yk")) rest.remove_prefix(2);

    // Only the first 32 bytes are kept, in a fixed buffer, so that no copy of
    // key material is left behind by a growing string; the rest is counted.
    std::array<unsigned char, WorkspaceKey::size> raw{};
    auto decoded = platform::encoding::crockford_decode(rest, raw);
    // A failed decode compares unequal as well, so this branch handles both bad symbols and a
    // wrong length; the buffer is wiped first because a partial decode may have filled it.
    if (decoded != WorkspaceKey::size) {
        sodium_memzero(raw.data(), raw.size());
        if (!decoded) return platform::fail(std::string(kNotAWorkspaceKey));
        return platform::fail(fmt::format("Not a Yaak workspace key: decodes to {} bytes, expected {}",
                                          *decoded, WorkspaceKey::size));
    }
    WorkspaceKey key(raw);
    sodium_memzero(raw.data(), raw.size());
    return key;
}

bool check_workspace_key(WorkspaceKey const& key, std::optional<std::string_view> challenge) {
    if (!challenge) return true;
    auto trimmed = platform::text::trim(*challenge);
    if (trimmed.empty()) return true;
    auto block = platform::encoding::base64_decode(trimmed);
    // A challenge that is absent, blank or not base64 proves nothing about the key, so it passes.
    // Once it decodes, any failure in `decrypt_bytes`, a bad header included, gives false.
    if (!block) return true;
    return decrypt_bytes(key, *block).has_value();
}

platform::Result<std::string> decrypt_secure_value(WorkspaceKey const& key, std::string_view text) {
    auto trimmed = platform::text::trim(text);
    if (trimmed.size() < kEncryptedKeyPrefix.size() || !trimmed.starts_with(kEncryptedKeyPrefix))
        return platform::fail(std::string(kNotEncrypted));
    auto block = platform::encoding::base64_decode(trimmed.substr(kEncryptedKeyPrefix.size()));
    if (!block) return platform::fail(fmt::format("{}{}", kBadBase64, block.error().message));
    auto plain = TRY(decrypt_bytes(key, *block));
    if (!platform::json::valid_utf8(plain)) {
        sodium_memzero(plain.data(), plain.size());
        return platform::fail(std::string(kNotUtf8));
    }
    return plain;
}

platform::Result<std::string> decrypt_bytes(WorkspaceKey const& key, std::string_view block) {
    // The checks go from front to back so that each read is in range and the message fits: a short
    // block with version 2 reports the version, not truncation.
    if (block.size() < kMagic.size() || block.substr(0, kMagic.size()) != kMagic)
        return platform::fail(std::string(kNotYaakData));
    if (block.size() == kMagic.size()) return platform::fail(std::string(kTruncated));
    auto version = static_cast<unsigned char>(block[kMagic.size()]);
    if (version != 1) return platform::fail(fmt::format("{}{}", kUnsupportedVersion, version));
    if (block.size() < kHeaderSize) return platform::fail(std::string(kTruncated));

    auto const* nonce = reinterpret_cast<unsigned char const*>(block.data() + kNonceOffset);
    auto sealed = block.substr(kHeaderSize);
    if (sealed.size() < crypto_aead_xchacha20poly1305_ietf_ABYTES || !sodium_ready())
        return platform::fail(std::string(kWrongKey));
    // The size check above keeps this subtraction from wrapping. With the 16-byte tag, a 53-byte
    // block has 21 sealed bytes and 5 of plain text.
    std::string plain(sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long plain_size = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &plain_size, nullptr,
        reinterpret_cast<unsigned char const*>(sealed.data()), sealed.size(), nullptr, 0, nonce, key.data());
    if (rc != 0) return platform::fail(std::string(kWrongKey));
    plain.resize(static_cast<std::size_t>(plain_size));
    return plain;
}

}  // namespace domain::import::yaak
