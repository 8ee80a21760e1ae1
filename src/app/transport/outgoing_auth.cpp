/*
 * Computes credentials that depend on the clock, a nonce or the final form of the request.
 * apply_send_time_auth picks a signer by auth kind; the signer reads method, URL, headers and body
 * from the shared OutgoingParts and writes its result back there. Each signer finishes everything
 * that can fail before it changes a part, so an error leaves the parts as they were. The parts
 * must already be in the form that will be sent, because a later change to something signed would
 * no longer match the signature.
 */
#include "app/transport/outgoing_auth.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "app/transport/outgoing.h"
#include "domain/auth/auth_text.h"
#include "domain/auth/edgegrid/signer.h"
#include "domain/auth/oauth1/oauth1.h"
#include "domain/auth/outgoing.h"
#include "domain/auth/sigv4/aws_profile.h"
#include "domain/auth/sigv4/signer.h"
#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/fs/read_file.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/url/url.h"
#include "platform/uuid/uuid.h"

namespace app::transport {

namespace {

using domain::auth::AuthKind;
using domain::auth::AuthState;
using domain::auth::HeaderPairs;
using platform::text::is_blank;
using platform::text::trim;

// Key files beyond this are not keys; the cap keeps a wrong path from
// filling the memory.
constexpr std::uint64_t kMaxKeyFileBytes = 1024 * 1024;

// Order and duplicate names are kept; a row's other fields are dropped. The extra slot is for the
// Host pair that sign_aws appends.
HeaderPairs header_pairs(std::vector<domain::request::KeyValue> const& rows) {
    HeaderPairs pairs;
    pairs.reserve(rows.size() + 1);
    for (auto const& row : rows) pairs.emplace_back(row.key, row.value);
    return pairs;
}

// None: the request goes out unsigned.
platform::Result<std::optional<domain::auth::AwsCredentials>> aws_credentials(AuthState const& auth) {
    // The typed keys serve twice: as the answer when no profile is named, and as the fallback when
    // the named profile does not load.
    domain::auth::AwsCredentials typed{auth.aws->access_key, auth.aws->secret_key, auth.aws->session_token};
    std::string_view const profile = trim(auth.aws->profile_name);
    if (profile.empty()) return std::optional(typed);
    auto loaded = domain::auth::aws_profile::load_credentials(profile);
    if (loaded) return std::optional(*std::move(loaded));
    // The fallback needs both the access key and the secret; a session token alone, or one key of
    // the two, does not count.
    if (!is_blank(auth.aws->access_key) && !is_blank(auth.aws->secret_key)) return std::optional(typed);
    // Only an error that carries text stops the send. An error with an empty message falls through
    // to the empty optional, which sign_aws takes as success with nothing added.
    if (!loaded.error().message.empty()) return platform::unexpected(std::move(loaded).error());
    return std::optional<domain::auth::AwsCredentials>();
}

platform::Result<void> sign_aws(AuthState const& auth, OutgoingParts& parts) {
    auto credentials = TRY(aws_credentials(auth));
    if (!credentials) return {};
    std::string const host = TRY(aws_host_value(parts.url));
    HeaderPairs pairs = header_pairs(parts.headers);
    // Host joins only this copy. SigV4 requires the host to be signed, while the rows in
    // parts.headers gain no Host row from it.
    pairs.emplace_back("Host", host);
    auto signature = TRY(domain::auth::sigv4::sign_request(parts.method, parts.url, pairs, parts.body,
                                                           *credentials, auth.aws->region, auth.aws->service,
                                                           std::chrono::system_clock::now()));
    // The date sent must be the one the signature was computed with, so it comes from the signer's
    // result and not from a second look at the clock.
    set_header_row(parts.headers, "X-Amz-Date", signature.amz_date);
    if (signature.session_token)
        set_header_row(parts.headers, "X-Amz-Security-Token", *signature.session_token);
    set_header_row(parts.headers, "Authorization", signature.authorization);
    return {};
}

platform::Result<void> sign_wsse(AuthState const& auth, OutgoingParts& parts) {
    std::string const nonce = platform::encoding::hex_encode(TRY(platform::random::random_bytes(16)));
    std::string const created = wsse_created(std::chrono::system_clock::now());
    // The nonce and time that went into the digest are also sent in the header, since the receiver
    // needs both to recompute it.
    set_header_row(parts.headers, "X-WSSE", wsse_header_value(auth.username, auth.password, nonce, created));
    return {};
}

platform::Result<void> sign_edgegrid(AuthState const& auth, OutgoingParts& parts) {
    domain::auth::edgegrid::EdgeGridSettings settings;
    settings.client_token = auth.edgegrid->client_token;
    settings.client_secret = auth.edgegrid->client_secret;
    settings.access_token = auth.edgegrid->access_token;
    settings.base_url = auth.edgegrid->base_url;
    settings.headers_to_sign = auth.edgegrid->headers_to_sign;
    settings.max_body_size = TRY(edgegrid_max_body_size(auth.edgegrid->max_body_size));

    // A typed nonce or timestamp is used as it stands after trimming; a blank one is made afresh
    // for each send.
    std::string nonce(trim(auth.edgegrid->nonce));
    if (nonce.empty()) nonce = platform::uuid::to_string(TRY(platform::uuid::uuid_v4()));
    std::string timestamp(trim(auth.edgegrid->timestamp));
    if (timestamp.empty()) timestamp = domain::auth::edgegrid::timestamp(std::chrono::system_clock::now());

    std::string const value = TRY(domain::auth::edgegrid::sign_request(
        parts.method, parts.url, header_pairs(parts.headers), parts.body, settings, nonce, timestamp));
    set_header_row(parts.headers, "Authorization", value);
    return {};
}

bool is_rsa(domain::auth::OAuth1SignatureMethod method) {
    using M = domain::auth::OAuth1SignatureMethod;
    return method == M::rsa_sha1 || method == M::rsa_sha256 || method == M::rsa_sha512;
}

platform::Result<void> sign_oauth1(AuthState const& auth, OutgoingParts& parts) {
    // Read before anything is placed: body placement below sets the form content type, after which
    // the answer would be true for every request.
    bool const form = oauth1_body_is_form(parts.headers);

    std::string key = auth.oauth1->private_key;
    // For the methods that are not RSA the file flag is ignored and the field is passed on as
    // typed.
    if (is_rsa(auth.oauth1->signature_method) && auth.oauth1->private_key_is_file) {
        std::string const path(trim(auth.oauth1->private_key));
        platform::fs::ReadLimits limits;
        limits.max_bytes = kMaxKeyFileBytes;
        auto read = platform::fs::read_file(path, limits);
        if (!read)
            return platform::fail(fmt::format("{}{}: {}", kPrivateKeyUnreadable, path, read.error().message));
        key = *std::move(read);
    }

    std::string nonce(trim(auth.oauth1->nonce));
    if (nonce.empty()) nonce = TRY(random_hex_nonce());
    std::string timestamp(trim(auth.oauth1->timestamp));
    if (timestamp.empty()) timestamp = std::to_string(platform::time::unix_seconds_now());

    // Signing sees the URL and body without the OAuth parameters; the switch below adds them only
    // once the signature exists.
    domain::auth::oauth1::OAuth1Request signed_request{parts.method, parts.url, parts.body, form};
    auto params = TRY(domain::auth::oauth1::sign(signed_request, auth, nonce, timestamp, key));

    switch (auth.oauth1->placement) {
        case domain::auth::OAuth1Placement::body:
            parts.body = oauth1_body(parts.body, form, domain::auth::oauth1::encode_pairs(params));
            set_header_row(parts.headers, "Content-Type", "application/x-www-form-urlencoded");
            break;
        case domain::auth::OAuth1Placement::query:
            parts.url = domain::auth::append_query_text(std::move(parts.url),
                                                        domain::auth::oauth1::encode_pairs(params));
            break;
        case domain::auth::OAuth1Placement::header:
            set_header_row(parts.headers, "Authorization",
                           domain::auth::oauth1::authorization_header(params, auth.oauth1->realm));
            break;
    }
    return {};
}

}  // namespace

// A kind that is not fully configured succeeds and leaves the parts alone, so the request goes out
// without that auth. EdgeGrid has no such check: its settings go to the signer even when
// incomplete. Kinds without a case here are left unchanged.
platform::Result<void> apply_send_time_auth(AuthState const& auth, OutgoingParts& parts) {
    switch (auth.kind) {
        case AuthKind::aws_sig_v4:
            return auth.is_configured() ? sign_aws(auth, parts) : platform::Result<void>();
        case AuthKind::wsse: return auth.is_configured() ? sign_wsse(auth, parts) : platform::Result<void>();
        case AuthKind::akamai_edgegrid: return sign_edgegrid(auth, parts);
        case AuthKind::oauth1:
            return auth.is_configured() ? sign_oauth1(auth, parts) : platform::Result<void>();
        default: return {};
    }
}

// The order nonce, created, password is part of the result. SHA-1 gives 40 hex digits, so the
// returned text has 56 characters, where the 20 raw bytes would give 28.
std::string wsse_password_digest(std::string_view nonce, std::string_view created,
                                 std::string_view password) {
    std::string input;
    input.reserve(nonce.size() + created.size() + password.size());
    input.append(nonce).append(created).append(password);
    // The hex text is what gets encoded, not the raw hash bytes.
    return platform::encoding::base64_encode(
        platform::crypto::digest_hex(platform::crypto::Hash::sha1, input));
}

std::string wsse_header_value(std::string_view username, std::string_view password, std::string_view nonce,
                              std::string_view created) {
    return fmt::format(R"(UsernameToken Username="{}", PasswordDigest="{}", Nonce="{}", Created="{}")",
                       username, wsse_password_digest(nonce, created, password), nonce, created);
}

std::string wsse_created(std::chrono::system_clock::time_point time) {
    auto const ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Keeps the milliseconds in 0..999 for times before 1970 too: -1 gives -1, then 999, then 999,
    // while 1234 gives 234, then 1234, then 234.
    auto const within = ((ms % 1000) + 1000) % 1000;
    auto f = domain::auth::utc_fields(time);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", f.year, f.month, f.day, f.hour, f.minute,
                       f.second, within);
}

platform::Result<std::string> aws_host_value(std::string_view url) {
    auto parsed = platform::url::parse(url);
    if (!parsed || !parsed->has_host() || parsed->host.empty())
        return platform::fail(std::string(kAwsBadUrl));
    // The parser keeps no port equal to the scheme's default.
    if (parsed->port) return parsed->host + ":" + std::to_string(*parsed->port);
    return parsed->host;
}

platform::Result<std::uint64_t> edgegrid_max_body_size(std::string_view text) {
    std::string_view const value = trim(text);
    if (value.empty()) return domain::auth::edgegrid::kDefaultMaxBodySize;
    // from_chars takes no plus sign, so one is removed first: "+5" reads as 5, while "++5" still
    // fails.
    std::string_view digits = value.starts_with('+') ? value.substr(1) : value;
    std::uint64_t size = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    // The empty test comes before front(), which needs a character; it catches a lone "+". The end
    // test refuses trailing text such as "12k", and ec reports a number too large for 64 bits.
    // Zero is accepted.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        !(digits.front() >= '0' && digits.front() <= '9'))
        return platform::fail(fmt::format("EdgeGrid: max body size \"{}\" is not a number", value));
    return size;
}

// With the pairs "b=2", a form body "a=1" becomes "a=1&b=2". An empty body, or one that is not a
// form, yields just "b=2", so its own bytes are not carried over.
std::string oauth1_body(std::string_view body, bool body_is_form, std::string_view pairs) {
    if (!body_is_form || body.empty()) return std::string(pairs);
    std::string out(body);
    out += '&';
    out += pairs;
    return out;
}

bool oauth1_body_is_form(std::vector<domain::request::KeyValue> const& headers) {
    for (auto const& row : headers) {
        if (!platform::ascii::equals_ignoring_case(row.key, "content-type")) continue;
        // The first Content-Type row decides, even if another follows. Matching the prefix lets
        // parameters through, as in "application/x-www-form-urlencoded; charset=utf-8".
        return platform::ascii::lowered(trim(row.value)).starts_with("application/x-www-form-urlencoded");
    }
    return false;
}

}  // namespace app::transport
