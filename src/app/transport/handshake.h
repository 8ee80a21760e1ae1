// The second request of the challenge-based schemes: the Authorization value
// an NTLM or Digest client sends after a 401 with a usable challenge.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "domain/auth/auth_state.h"
#include "domain/auth/digest/digest.h"
#include "domain/auth/ntlm/ntlm.h"
#include "platform/result.h"

namespace app::transport {

inline constexpr std::string_view kNtlmTooLong =
    "NTLM: the user name, domain or the server's target information is too long for an NTLM message";

// Seconds since the Unix epoch as a Windows file time (100 ns since
// 1601-01-01 UTC), clamped at 1601-01-01.
std::uint64_t windows_file_time(std::int64_t unix_seconds);

// "NTLM <base64>" of the authenticate message for this challenge, with a
// random client challenge and the current time.
platform::Result<std::string> ntlm_retry_header(domain::auth::AuthState const& auth,
                                                domain::auth::ntlm::NtlmChallenge const& challenge);
// The same with the client challenge and time given. Refuses a message whose
// 16-bit length fields would wrap.
platform::Result<std::string> ntlm_authenticate_header(domain::auth::AuthState const& auth,
                                                       domain::auth::ntlm::NtlmChallenge const& challenge,
                                                       domain::auth::ntlm::Bytes8 const& client_challenge,
                                                       std::int64_t unix_seconds);

// Whether a WWW-Authenticate value names the scheme (ASCII case folded):
// as the first word of the value, or of a challenge after a comma in it.
bool offers_scheme(std::span<std::string const> values, std::string_view scheme);

// The path and query of the URL, "/" when it does not parse.
std::string digest_request_uri(std::string_view url);

// The Digest Authorization value with a fresh cnonce and nonce count 1.
platform::Result<std::string> digest_retry_header(domain::auth::AuthState const& auth,
                                                  std::string_view method, std::string_view url,
                                                  domain::auth::digest::DigestChallenge const& challenge);

}  // namespace app::transport
