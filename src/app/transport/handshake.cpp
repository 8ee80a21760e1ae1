/*
 * Builds the Authorization value that answers a 401 for NTLM or Digest, and tells whether a
 * server's header values offer a given scheme. The two retry functions take a challenge that is
 * already parsed and add the random part, with the clock as well for NTLM, while the NTLM builder
 * beneath them is given both and checks the finished message. Nothing is kept between calls, and
 * failures come back as results.
 */
#include "app/transport/handshake.h"

#include <algorithm>
#include <chrono>

#include "app/transport/outgoing.h"
#include "platform/ascii.h"
#include "platform/encoding/base64.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/url/url.h"

namespace app::transport {

namespace {

// Serves both as the lower clamp and as the offset between the two epochs: 134774 days of 86400
// seconds.
constexpr std::int64_t kEarliestSeconds = -11644473600;  // 1601-01-01
// The same offset in 100 ns steps: 11644473600 times 10000000.
constexpr std::uint64_t kFileTimeAtUnixEpoch = 116444736000000000ull;
// Fixed part before the buffers: 12 bytes of signature and type, six 8-byte field descriptors and
// 4 bytes of flags.
constexpr std::size_t kAuthenticateHeader = 64;

// Low byte first: 0x10 0x01 reads as 272. The unsigned casts keep bytes from 0x80 up from turning
// negative. The caller makes sure that `at + 1` is inside the bytes.
std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The message's six buffers (LM, NT, domain, user, workstation, session
// key) fill it exactly unless a length wrapped at 65536.
bool lengths_fit(std::string_view message) {
    if (message.size() < kAuthenticateHeader) return false;
    std::size_t sum = kAuthenticateHeader;
    // Each descriptor starts with its 16-bit length, at offsets 12 to 52. A 65540-byte user name
    // is written as length 4, so the sum falls 65536 short of the real size.
    for (std::size_t field = 12; field < 12 + 6 * 8; field += 8) sum += u16_at(message, field);
    return sum == message.size();
}

}  // namespace

std::uint64_t windows_file_time(std::int64_t unix_seconds) {
    std::int64_t const seconds = std::max(unix_seconds, kEarliestSeconds);
    // Far-future seconds would overflow the 64-bit count; they stay at its top.
    constexpr std::int64_t kLatestSeconds =
        static_cast<std::int64_t>((UINT64_MAX - kFileTimeAtUnixEpoch) / 10000000ull);
    // Compared before multiplying, since the product itself would wrap. Unix second 0 gives
    // 116444736000000000.
    if (seconds > kLatestSeconds) return UINT64_MAX;
    return static_cast<std::uint64_t>(seconds - kEarliestSeconds) * 10000000ull;
}

platform::Result<std::string> ntlm_authenticate_header(domain::auth::AuthState const& auth,
                                                       domain::auth::ntlm::NtlmChallenge const& challenge,
                                                       domain::auth::ntlm::Bytes8 const& client_challenge,
                                                       std::int64_t unix_seconds) {
    domain::auth::ntlm::NtlmCredentials credentials{auth.username, auth.password, auth.ntlm_domain};
    std::string value = domain::auth::ntlm::authenticate_message(challenge, credentials, client_challenge,
                                                                 windows_file_time(unix_seconds));
    // The finished value is "NTLM", a space and the base64, so the message is decoded again from
    // what follows the space to check its lengths.
    std::string_view const base64 = std::string_view(value).substr(value.find(' ') + 1);
    auto message = platform::encoding::base64_decode(base64);
    if (!message || !lengths_fit(*message)) return platform::fail(std::string(kNtlmTooLong));
    return value;
}

platform::Result<std::string> ntlm_retry_header(domain::auth::AuthState const& auth,
                                                domain::auth::ntlm::NtlmChallenge const& challenge) {
    domain::auth::ntlm::Bytes8 client_challenge{};
    // A failure to get random bytes ends the call here, so no header is built on the zeroed
    // challenge above.
    TRY(platform::random::fill_random(client_challenge));
    return ntlm_authenticate_header(auth, challenge, client_challenge, platform::time::unix_seconds_now());
}

bool offers_scheme(std::span<std::string const> values, std::string_view scheme) {
    for (std::string_view value : values) {
        // Each piece after a comma may begin a challenge of its own; one
        // inside a parameter's quotes only seems to, as it does to curl.
        while (true) {
            // For `Basic realm="x", NTLM` the pieces begin with the words Basic and NTLM. The
            // whole word is compared, so "NTLMv2" does not count as "NTLM".
            auto const piece = platform::text::trim_start(value.substr(0, value.find(',')));
            auto const word = piece.substr(0, piece.find_first_of(" \t"));
            if (platform::ascii::equals_ignoring_case(word, scheme)) return true;
            auto const comma = value.find(',');
            if (comma == std::string_view::npos) break;
            // Shortens only this loop's view; the caller's strings stay as they are.
            value.remove_prefix(comma + 1);
        }
    }
    return false;
}

std::string digest_request_uri(std::string_view url) {
    auto parsed = platform::url::parse(url);
    if (!parsed) return "/";
    std::string uri = platform::url::pathname(*parsed);
    if (parsed->query) uri += "?" + *parsed->query;
    return uri;
}

platform::Result<std::string> digest_retry_header(domain::auth::AuthState const& auth,
                                                  std::string_view method, std::string_view url,
                                                  domain::auth::digest::DigestChallenge const& challenge) {
    // The digest covers the method and the URI, so both arguments must be those of the request
    // that will carry this header.
    std::string const cnonce = TRY(random_hex_nonce());
    return domain::auth::digest::authorization_header(challenge, auth.username, auth.password, method,
                                                      digest_request_uri(url), cnonce, 1);
}

}  // namespace app::transport
