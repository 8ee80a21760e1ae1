// Per-user protection of small secrets kept in the user's own files (the
// Linux form of Windows' data protection API): `protect` seals a text under
// a key that only this user can reach, `unprotect` opens it again. The key
// lives in the Secret Service when one answers, else in a 0600 file under
// $XDG_CONFIG_HOME/velmor, outside the data folder. Profile sync keeps the
// recovery keys of its stored environment keys this way.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform::protect {

// The per-user key; every copy is wiped when it goes away.
struct UserKey : std::array<std::uint8_t, 32> {
    ~UserKey();
};

inline constexpr std::string_view kProtectedPrefix = "velmor-protected:1:";
inline constexpr std::string_view kNotProtected = "not a protected value";
inline constexpr std::string_view kCannotUnprotect = "the protected value does not open with this user's key";

class UserDataProtector {
public:
    virtual ~UserDataProtector() = default;
    virtual Result<std::string> protect(std::string_view plain) const = 0;
    virtual Result<std::string> unprotect(std::string_view text) const = 0;
};

// Where the per-user key comes from: made on the first call when there is
// none yet, then the same key every time.
using UserKeySource = std::function<Result<UserKey>()>;

// kProtectedPrefix and the base64 of a random 24-byte nonce followed by the
// XSalsa20-Poly1305 secretbox of the text under the source's key.
class SecretBoxProtector final : public UserDataProtector {
public:
    explicit SecretBoxProtector(UserKeySource source) : source_(std::move(source)) {}
    Result<std::string> protect(std::string_view plain) const override;
    Result<std::string> unprotect(std::string_view text) const override;

private:
    UserKeySource source_;
};

// "$XDG_CONFIG_HOME/velmor/user-data.key", $HOME/.config standing in for an
// unset or relative XDG_CONFIG_HOME; none without either.
std::optional<std::filesystem::path> user_key_file_path(
    std::function<std::optional<std::string>(std::string_view)> const& env);

// The key in `path`: read when the file is there (a regular file owned by
// `uid`, readable by nobody else, holding the base64 of 32 bytes), else made
// and written exclusively with mode 0600, its folder created 0700.
Result<UserKey> file_user_key(std::filesystem::path const& path, unsigned uid);

// The key from the Secret Service (made and stored there on first use), or
// none when no Secret Service answers.
std::optional<UserKey> secret_service_user_key();

// The process's protector: the Secret Service's key, else the key file's;
// the key is looked up once and kept for the life of the process.
UserDataProtector const& user_data_protector();

}  // namespace platform::protect
