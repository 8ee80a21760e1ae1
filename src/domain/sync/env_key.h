// The environment encryption key file (`KeyFile`, "encryption.json") and the
// checks a stored key goes through: opening sealed blobs (`open_sealed`),
// recovery-key texts (`parse_recovery_key`) and the challenge test
// (`opens_challenge`). Start-up restores the machine's stored keys with them;
// profile sync seals and unlocks with the same format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/sync/records.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::sync {

using DataKey = std::array<std::uint8_t, 32>;

// Fixed labels of the format: the associated data of the challenge and of
// the wrapped key, and the first bytes of the sealing nonce derivation.
inline constexpr std::string_view kChallengeLabel = "challenge";
inline constexpr std::string_view kKeyWrapLabel = "keywrap";
inline constexpr std::string_view kNonceLabel = "velmor-env-nonce";

inline constexpr std::string_view kSealedMagic = "vElM0rE";
inline constexpr std::uint8_t kSealedVersion = 1;

inline constexpr std::string_view kNotSealed = "Not a Velmor encrypted file";
inline constexpr std::string_view kTruncatedSealed = "Truncated encrypted file";
inline constexpr std::string_view kWrongKey = "Wrong key, or the file was changed";

struct KeyFile {
    std::uint32_t version = 0;
    std::string cipher;
    // Base64 of a sealed blob that opens only with the right data key.
    std::string challenge;
    PasswordWrap password;
    // Unix seconds; 0 is unset.
    std::uint64_t updated_at = 0;
    std::optional<std::string> replaces;

    bool operator==(KeyFile const&) const = default;

    // Whether `key` opens the challenge with the challenge label.
    bool opens_challenge(DataKey const& key) const;
};

// A workspace's key as this machine holds it: the key file that the next
// push writes and the data key it wraps.
struct EnvKey {
    KeyFile keyfile;
    DataKey key{};

    bool operator==(EnvKey const&) const = default;
};

// The plain bytes of a sealed blob (magic, version, 24-byte nonce,
// XChaCha20-Poly1305 ciphertext and tag), or the format's error texts.
platform::Result<std::string> open_sealed(DataKey const& key, std::string_view blob,
                                          std::string_view associated_data);

// A recovery key: white space and "-" removed, letters upper-cased, an
// optional "VR" prefix dropped, then Crockford base32 (I and L read as 1, O
// as 0); none unless that gives exactly 32 bytes.
std::optional<DataKey> parse_recovery_key(std::string_view text);

}  // namespace domain::sync

template <>
struct platform::records::Record<domain::sync::KeyFile> {
    using T = domain::sync::KeyFile;
    static constexpr std::string_view name = "KeyFile";
    static constexpr FieldInfo fields[] = {
        field<&T::version>("version").required(),     field<&T::cipher>("cipher").required(),
        field<&T::challenge>("challenge").required(), field<&T::password>("password").required(),
        field<&T::updated_at>("updated_at"),          field<&T::replaces>("replaces"),
    };
};
