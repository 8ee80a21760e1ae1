// Feeds arbitrary bytes to what the send path reads from servers: token
// answers decoded by the charset their Content-Type names, and challenges
// from WWW-Authenticate values answered by the NTLM and Digest handshakes.
// The first line is the Content-Type, the rest the body; each line of the
// body is also taken as one WWW-Authenticate value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/oauth2/answer_text.h"
#include "app/transport/handshake.h"
#include "app/transport/outgoing.h"
#include "domain/auth/oauth2/token_response.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view input(reinterpret_cast<char const*>(data), size);
    std::size_t const newline = input.find('\n');
    std::string_view const content_type = input.substr(0, newline);
    std::string_view const body = newline == std::string_view::npos ? "" : input.substr(newline + 1);

    std::string const text = app::oauth2::decode_answer_text(body, content_type);
    (void)domain::auth::oauth2::parse_token_response(text, 1'700'000'000);

    platform::http::HeaderMap headers;
    for (std::size_t at = 0; at <= body.size();) {
        std::size_t end = body.find('\n', at);
        if (end == std::string_view::npos) end = body.size();
        headers.add("WWW-Authenticate", body.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> const values = app::transport::www_authenticate_values(headers);
    domain::auth::AuthState auth;
    auth.username = "user";
    auth.password = "pass";
    auth.ntlm_domain = "DOMAIN";
    if (auto challenge = domain::auth::ntlm::pick_challenge(values))
        (void)app::transport::ntlm_authenticate_header(auth, *challenge, {}, 1'700'000'000);
    if (auto challenge = domain::auth::digest::pick_challenge(values))
        (void)app::transport::digest_retry_header(auth, "GET", std::string(content_type), *challenge);
    return 0;
}
