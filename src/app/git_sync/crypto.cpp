/*
 * Makes a key file for a data key and gets the data key back from it. Argon2id turns the password
 * into a wrapping key, and that seals the data key, so a changed password needs a new wrap but not
 * a new data key. A random challenge sealed under the data key lets unlocking test a candidate,
 * whether it came from a recovery key or from the password.
 */
#include "app/git_sync/crypto.h"

#include <argon2.h>
#include <sodium.h>

#include <array>

#include "platform/encoding/base64.h"
#include "platform/time/unix_now.h"

namespace app::git_sync {

namespace {

using domain::sync::DataKey;
using domain::sync::KeyFile;

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kChallengeBytes = 32;

// sodium_init returns 1 when the library was already set up, so only a negative value is a
// failure. The static runs it once, even with several threads arriving together.
bool sodium_ready() {
    static bool const ready = sodium_init() >= 0;
    return ready;
}

// Argon2id, version 0x13, 32 bytes; the library's own text on failure.
platform::Result<DataKey> derive_key(std::string_view password, std::string_view salt, std::uint32_t m_cost,
                                     std::uint32_t t_cost, std::uint32_t p_cost) {
    DataKey out{};
    int rc = argon2id_hash_raw(t_cost, m_cost, p_cost, password.data(), password.size(), salt.data(),
                               salt.size(), out.data(), out.size());
    if (rc != ARGON2_OK) return platform::fail(std::string(argon2_error_message(rc)));
    return out;
}

domain::sync::SealNonce fresh_nonce() {
    domain::sync::SealNonce nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    return nonce;
}

// Argon2 needs at least 8 KiB of memory per lane: 4 lanes with 32 KiB pass, with 31 they are
// refused. The costs come from the file, so they are held to upper limits as well.
bool acceptable_cost(domain::sync::PasswordWrap const& wrap) {
    if (wrap.m_cost > kMaxArgonMemoryKiB || wrap.t_cost > kMaxArgonPasses || wrap.p_cost > kMaxArgonLanes)
        return false;
    return wrap.p_cost >= 1 && wrap.t_cost >= 1 && wrap.m_cost >= 8 &&
           std::uint64_t{wrap.m_cost} >= std::uint64_t{8} * wrap.p_cost;
}

platform::Result<DataKey> unlock_with_password(KeyFile const& key_file, std::string_view password) {
    auto const& wrap = key_file.password;
    // Checked before the derivation, since that is where the memory and time asked for would be
    // spent.
    if (wrap.kdf != domain::sync::kKeyFileKdf || !acceptable_cost(wrap)) return platform::fail("");
    auto salt = TRY(platform::encoding::base64_decode(wrap.salt));
    auto wrapped = TRY(platform::encoding::base64_decode(wrap.wrapped_key));
    auto wrapping = TRY(derive_key(password, salt, wrap.m_cost, wrap.t_cost, wrap.p_cost));
    auto plain = TRY(domain::sync::open_sealed(wrapping, wrapped, domain::sync::kKeyWrapLabel));
    DataKey key{};
    bool const sized = plain.size() == key.size();
    if (sized) std::copy(plain.begin(), plain.end(), key.begin());
    // The plain key is wiped from this buffer before the checks can return; unlike a plain memset,
    // sodium_memzero isn't optimised away.
    sodium_memzero(plain.data(), plain.size());
    // A key of the right size must also open the challenge; otherwise the wrap and the challenge
    // don't belong together.
    if (!sized || !key_file.opens_challenge(key)) return platform::fail(domain::sync::corrupt_key_file());
    return key;
}

}  // namespace

platform::Result<KeyFile> create_env_key(DataKey const& key, std::string_view password,
                                         std::int64_t now_unix_seconds) {
    (void)sodium_ready();
    // The challenge's plain bytes are not kept: only the sealed form goes into the file, and being
    // able to open it is the test.
    std::array<std::uint8_t, kChallengeBytes> challenge_plain{};
    randombytes_buf(challenge_plain.data(), challenge_plain.size());
    auto challenge = domain::sync::seal_env_value(
        key, fresh_nonce(),
        std::string_view(reinterpret_cast<char const*>(challenge_plain.data()), challenge_plain.size()),
        domain::sync::kChallengeLabel);

    // A fresh salt makes two files with the same password derive different wrapping keys.
    std::array<std::uint8_t, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    std::string_view salt_bytes(reinterpret_cast<char const*>(salt.data()), salt.size());
    auto wrapping = derive_key(password, salt_bytes, kArgonMemoryKiB, kArgonPasses, kArgonLanes);
    if (!wrapping) return platform::fail(std::string(kDeriveFailed) + wrapping.error().message);
    auto wrapped = domain::sync::seal_env_value(
        *wrapping, fresh_nonce(), std::string_view(reinterpret_cast<char const*>(key.data()), key.size()),
        domain::sync::kKeyWrapLabel);

    KeyFile file;
    file.version = 1;
    file.cipher = std::string(domain::sync::kKeyFileCipher);
    file.challenge = platform::encoding::base64_encode(challenge);
    file.password = {std::string(domain::sync::kKeyFileKdf),
                     kArgonMemoryKiB,
                     kArgonPasses,
                     kArgonLanes,
                     platform::encoding::base64_encode(salt_bytes),
                     platform::encoding::base64_encode(wrapped)};
    file.updated_at = now_unix_seconds > 0 ? static_cast<std::uint64_t>(now_unix_seconds) : 0;
    return file;
}

platform::Result<KeyFile> create_env_key(DataKey const& key, std::string_view password) {
    return create_env_key(key, password, platform::time::unix_seconds_now());
}

platform::Result<DataKey> unlock_env_key(KeyFile const& key_file, std::string_view entered) {
    // The recovery key is tried first because testing it needs no Argon2 run; text that isn't one,
    // or doesn't open the challenge, goes on as a password.
    if (auto recovered = domain::sync::parse_recovery_key(entered);
        recovered && key_file.opens_challenge(*recovered))
        return *recovered;
    // The cause stays inside: a wrong password and a damaged file read alike.
    if (auto key = unlock_with_password(key_file, entered)) return key;
    return platform::fail(std::string(kUnlockFailed));
}

}  // namespace app::git_sync
