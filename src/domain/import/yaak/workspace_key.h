// Yaak's encrypted values: the 32-byte workspace key (`WorkspaceKey`, wiped
// when it goes away and never printed), reading the key text that Yaak's
// Reveal Key shows, testing a key against the workspace's key challenge, and
// opening "YENC_" texts and encrypted blocks with it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace domain::import::yaak {

inline constexpr std::string_view kNotAWorkspaceKey =
    "Not a Yaak workspace key: expected YK\u2026 as shown by Reveal Key";
inline constexpr std::string_view kNotEncrypted = "not an encrypted value";
inline constexpr std::string_view kBadBase64 = "bad base64: ";
inline constexpr std::string_view kNotUtf8 = "decrypted bytes are not UTF-8";
inline constexpr std::string_view kNotYaakData = "not Yaak-encrypted data";
inline constexpr std::string_view kTruncated = "truncated";
inline constexpr std::string_view kUnsupportedVersion = "unsupported encryption version ";
inline constexpr std::string_view kWrongKey = "wrong key";

// The key bytes live only here: copies are wiped like the original, and there
// is no way to format one, so it cannot end up in a log or a message.
class WorkspaceKey {
public:
    static constexpr std::size_t size = 32;

    explicit WorkspaceKey(std::array<unsigned char, size> const& bytes);
    WorkspaceKey(WorkspaceKey const& other);
    WorkspaceKey& operator=(WorkspaceKey const& other);
    ~WorkspaceKey();

    unsigned char const* data() const { return bytes_.data(); }
    // Constant time, for tests and key checks.
    bool same_as(WorkspaceKey const& other) const;

private:
    std::array<unsigned char, size> bytes_;
};

// Optional "YK"/"yk" prefix, then Crockford base32 with dashes and white
// space anywhere; it must decode to exactly 32 bytes.
platform::Result<WorkspaceKey> decode_workspace_key(std::string_view text);

// False only when a readable challenge is there and the key does not open it.
bool check_workspace_key(WorkspaceKey const& key, std::optional<std::string_view> challenge);

// "YENC_" + standard base64 of an encrypted block, to UTF-8 text.
platform::Result<std::string> decrypt_secure_value(WorkspaceKey const& key, std::string_view text);

// Magic "yA4k3nC", version 1, 24-byte nonce, XChaCha20-Poly1305 ciphertext
// with its tag; no associated data.
platform::Result<std::string> decrypt_bytes(WorkspaceKey const& key, std::string_view block);

}  // namespace domain::import::yaak
