// Feeds arbitrary bytes to the readers of what servers and profile files send
// the auth schemes: NTLM and Digest challenges, OAuth 2.0 token answers and
// AWS profile files. The answers built from a parsed challenge must work too.
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/auth/digest/digest.h"
#include "domain/auth/ntlm/ntlm.h"
#include "domain/auth/oauth2/token_response.h"
#include "domain/auth/sigv4/aws_profile.h"

namespace auth = domain::auth;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);

    if (auto challenge = auth::ntlm::parse_challenge(text)) {
        (void)auth::ntlm::authenticate_message(*challenge, {"user", "pass", "DOMAIN"}, {}, 0);
    }
    std::string with_scheme = "NTLM " + std::string(text);
    if (auto challenge = auth::ntlm::parse_challenge(with_scheme)) {
        (void)auth::ntlm::authenticate_message(*challenge, {"user", "pass", "DOMAIN"}, {}, 0);
    }
    if (auto challenge = auth::digest::parse_challenge(text)) {
        (void)auth::digest::authorization_header(*challenge, "user", "pass", "GET", "/", "0a4f113b", 1);
    }
    (void)auth::oauth2::parse_token_response(text, 1'700'000'000);
    (void)auth::aws_profile::parse_profile(text, "default", false);
    (void)auth::aws_profile::parse_profile(text, "default", true);
    return 0;
}
