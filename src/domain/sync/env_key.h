// The environment encryption format of profile sync: sealed blobs
// (`seal_env_value`, `open_sealed`), the sealed text form of a whole file
// (`seal_secrets_text`, `open_sealed_secrets`), the key file (`KeyFile`,
// "encryption.json") with its challenge test, and recovery-key texts.
// Start-up restores the machine's stored keys with these; the sync export
// seals with them and the pull opens with them. Every function is pure.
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

// A 32-byte data key; every copy is wiped when it goes away.
struct DataKey : std::array<std::uint8_t, 32> {
    ~DataKey();
    bool operator==(DataKey const&) const = default;
};

// A 24-byte XChaCha20 nonce.
using SealNonce = std::array<std::uint8_t, 24>;

// Fixed labels of the format: the associated data of the challenge and of
// the wrapped key, and the first bytes of the sealing nonce derivation.
inline constexpr std::string_view kChallengeLabel = "challenge";
inline constexpr std::string_view kKeyWrapLabel = "keywrap";
inline constexpr std::string_view kNonceLabel = "velmor-env-nonce";

inline constexpr std::string_view kSealedMagic = "vElM0rE";
inline constexpr std::uint8_t kSealedVersion = 1;
// Magic, version byte, nonce in front; the Poly1305 tag behind.
inline constexpr std::size_t kSealedOverhead = 48;

inline constexpr std::string_view kNotSealed = "Not a Velmor encrypted file";
inline constexpr std::string_view kTruncatedSealed = "Truncated encrypted file";
inline constexpr std::string_view kWrongKey = "Wrong key, or the file was changed";
inline constexpr std::string_view kCorruptKeyFile = "Corrupt encryption.json";

inline constexpr std::string_view kKeyFileCipher = "xchacha20poly1305";
inline constexpr std::string_view kKeyFileKdf = "argon2id";
inline constexpr std::string_view kSealedMarker = "velmor_encrypted";

struct KeyFile {
    std::uint32_t version = 0;
    std::string cipher;
    // Base64 of a sealed blob that opens only with the right data key.
    std::string challenge;
    PasswordWrap password;
    // Unix seconds; 0 is unset.
    std::uint64_t updated_at = 0;
    // The challenge of the key file this one supersedes.
    std::optional<std::string> replaces;

    bool operator==(KeyFile const&) const = default;

    // Whether `key` opens the challenge with the challenge label.
    bool opens_challenge(DataKey const& key) const;

    // Pretty JSON (two-space indent), members in the order of the table
    // below, `updated_at` left out when 0 and `replaces` when absent.
    std::string serialize() const;
    // `version`, `cipher`, `challenge` and `password` required.
    static platform::Result<KeyFile> deserialize(std::string_view text);
};

// A workspace's key as this machine holds it: the key file that the next
// push writes and the data key it wraps.
struct EnvKey {
    KeyFile keyfile;
    DataKey key{};

    bool operator==(EnvKey const&) const = default;

    // Whether a branch carrying `other` may be written with this key: the
    // data key opens its challenge, or this key file names that challenge
    // in `replaces`.
    bool accepts_key_file(KeyFile const& other) const;
};

// Magic, version 1, the nonce, then the XChaCha20-Poly1305 ciphertext and
// tag over `plain` with `associated_data`; 48 bytes longer than `plain`.
std::string seal_env_value(DataKey const& key, SealNonce const& nonce, std::string_view plain,
                           std::string_view associated_data);

// The plain bytes of a sealed blob, or the format's error texts.
platform::Result<std::string> open_sealed(DataKey const& key, std::string_view blob,
                                          std::string_view associated_data);

// The four-line sealed form of a whole file, its blob bound to `name`. The
// nonce comes from the key, the name and the text, so an unchanged file
// seals to the same bytes every time.
std::string seal_secrets_text(DataKey const& key, std::string_view name, std::string_view plain);

// "<name> is not encrypted", "<name> is not valid encrypted data" or
// "<name>: <opening error>".
platform::Result<std::string> open_sealed_secrets(DataKey const& key, std::string_view name,
                                                  std::string_view text);

// "VR" and the key in Crockford base32, in nine hyphen-joined groups of six.
std::string format_recovery_key(DataKey const& key);

// A recovery key: white space and "-" removed, letters upper-cased, an
// optional "VR" prefix dropped, then Crockford base32 (I and L read as 1, O
// as 0); none unless that gives exactly 32 bytes.
std::optional<DataKey> parse_recovery_key(std::string_view text);

inline std::string corrupt_key_file() { return std::string(kCorruptKeyFile); }

}  // namespace domain::sync

template <>
struct platform::records::Record<domain::sync::KeyFile> {
    using T = domain::sync::KeyFile;
    static constexpr std::string_view name = "KeyFile";
    static constexpr FieldInfo fields[] = {
        field<&T::version>("version").required(),     field<&T::cipher>("cipher").required(),
        field<&T::challenge>("challenge").required(), field<&T::password>("password").required(),
        omissible<&T::updated_at>("updated_at"),      omissible<&T::replaces>("replaces"),
    };
};
