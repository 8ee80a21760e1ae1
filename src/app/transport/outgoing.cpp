#include "app/transport/outgoing.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>

#include "app/build_info.h"
#include "app/transport/client_factory.h"
#include "app/transport/handshake.h"
#include "app/transport/outgoing_auth.h"
#include "domain/auth/digest/digest.h"
#include "domain/auth/ntlm/ntlm.h"
#include "domain/auth/outgoing.h"
#include "domain/request/body.h"
#include "domain/request/withheld.h"
#include "domain/request_url/host.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "platform/ascii.h"
#include "platform/encoding/hex.h"
#include "platform/http/redirect_url.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"

namespace app::transport {

namespace {

using domain::auth::AuthKind;
using domain::request::KeyValue;

// `choice`: the request may answer several schemes and asks first which
// the server offers.
enum class Handshake { none, ntlm, digest, choice };

bool is_named(KeyValue const& row, std::string_view name) {
    return platform::ascii::equals_ignoring_case(row.key, name);
}

bool withheld(domain::request::RequestState const& request, std::string_view name) {
    return domain::request::withholds_header(request.headers, name);
}

bool has_row(std::vector<KeyValue> const& rows, std::string_view name) {
    return std::any_of(rows.begin(), rows.end(), [&](KeyValue const& row) { return is_named(row, name); });
}

// A multipart body keeps its type, whose boundary the parts need.
void put_content_type(std::vector<KeyValue>& rows, domain::request::BuiltBody const& body,
                      bool type_withheld) {
    if (!body.content_type) return;
    for (auto& row : rows) {
        if (!is_named(row, "content-type")) continue;
        if (body.override_content_type) row.value = *body.content_type;
        return;
    }
    if (type_withheld && !body.override_content_type) return;
    rows.push_back(KeyValue{"Content-Type", *body.content_type, "", true});
}

std::optional<std::chrono::milliseconds> request_time_limit(std::uint64_t seconds) {
    if (seconds == 0) return std::nullopt;
    // About 68 years, longer than any exchange; a larger limit would overflow
    // the nanosecond clock that the deadline is taken on.
    constexpr std::uint64_t kMaxSeconds = std::numeric_limits<std::int32_t>::max();
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(seconds, kMaxSeconds)) * 1000);
}

platform::http::Request build_client_request(OutgoingParts const& parts, std::uint64_t timeout_secs,
                                             platform::http::StopFlag stop) {
    platform::http::Request request;
    request.stop = std::move(stop);
    request.method = parts.method;
    request.url = parts.url;
    request.timeout = request_time_limit(timeout_secs);
    request.headers.reserve(parts.headers.size() + 1);
    // The client refuses a bad name or value when it is sent.
    for (auto const& row : parts.headers) request.headers.push_back({row.key, row.value});
    request.body = parts.body;
    return request;
}

platform::Result<platform::http::Response> send_once(platform::http::Client const& client,
                                                     platform::http::Request const& request) {
    auto response = client.send(request);
    if (!response) return platform::fail(client_error_text(response.error()));
    return response;
}

// The answer takes the place of the first Authorization row; further ones
// would make the request carry two answers.
void set_authorization(platform::http::Request& request, std::string value) {
    auto is_authorization = [](platform::http::Header const& header) {
        return platform::ascii::equals_ignoring_case(header.name, "authorization");
    };
    auto first = std::find_if(request.headers.begin(), request.headers.end(), is_authorization);
    if (first == request.headers.end()) {
        request.headers.push_back({"Authorization", std::move(value)});
        return;
    }
    first->value = std::move(value);
    request.headers.erase(std::remove_if(first + 1, request.headers.end(), is_authorization),
                          request.headers.end());
}

// A challenge body is short; past this the connection is given up (closed
// with the response) rather than read for as long as a server keeps sending.
constexpr std::size_t kMaxChallengeBody = 1024 * 1024;

platform::Result<void> discard_body(platform::http::Response& response) {
    std::array<char, 16 * 1024> buffer;
    for (std::size_t seen = 0; seen <= kMaxChallengeBody;) {
        auto n = response.read(buffer);
        if (!n) return platform::fail(client_error_text(n.error()));
        if (*n == 0) return {};
        seen += *n;
    }
    return {};
}

// A challenge from the end of a redirect within the same origin is answered
// there: the Digest uri must name that URL, and NTLM authenticates the
// connection that answered. Only GET and HEAD surely keep their method over a
// redirect; other methods, and other origins, go to the URL as sent.
void aim_at_challenger(platform::http::Request& retry, std::string const& answered_url) {
    if (answered_url == retry.url || (retry.method != "GET" && retry.method != "HEAD")) return;
    auto const from = platform::http::origin_of(retry.url);
    if (!from || from != platform::http::origin_of(answered_url)) return;
    retry.url = answered_url;
}

// After a 401 with a usable challenge, the kept copy goes out once more with
// the answer on the same client; anything else is the result as it is.
platform::Result<platform::http::Response> second_request(platform::http::Client const& client,
                                                          platform::http::Response first, Handshake handshake,
                                                          platform::http::Request retry,
                                                          domain::auth::AuthState const& auth) {
    if (first.status() != 401) return first;
    std::vector<std::string> const values = www_authenticate_values(first);
    std::string const answered_url = first.url();
    if (handshake == Handshake::ntlm) {
        auto challenge = domain::auth::ntlm::pick_challenge(values);
        if (!challenge) return first;
        // NTLM authenticates the connection: the first answer must be read
        // off it so the second request can reuse it.
        TRY(discard_body(first));
        { auto done = std::move(first); }
        aim_at_challenger(retry, answered_url);
        set_authorization(retry, TRY(ntlm_retry_header(auth, *challenge)));
    } else {
        auto challenge = domain::auth::digest::pick_challenge(values);
        if (!challenge) return first;
        { auto done = std::move(first); }
        aim_at_challenger(retry, answered_url);
        set_authorization(retry, TRY(digest_retry_header(auth, retry.method, retry.url, *challenge)));
    }
    return send_once(client, retry);
}

// The strongest scheme the 401 names among those the request may answer,
// as curl's --anyauth picks it: Digest, then NTLM (whose handshake then
// begins), then Basic. Anything else is the result as it is.
platform::Result<platform::http::Response> answer_offered(platform::http::Client const& client,
                                                          platform::http::Response first,
                                                          platform::http::Request retry,
                                                          domain::auth::AuthState const& auth) {
    if (first.status() != 401) return first;
    auto const may_answer = [&](AuthKind kind) {
        return auth.kind == kind ||
               std::find(auth.also_answers.begin(), auth.also_answers.end(), kind) != auth.also_answers.end();
    };
    // Digest and Basic send the account as it was typed: "DOMAIN\user" where
    // the NTLM settings hold the domain apart.
    domain::auth::AuthState as_typed = auth;
    if (auto const domain = platform::text::trim(auth.ntlm_domain);
        auth.kind == AuthKind::ntlm && !domain.empty())
        as_typed.username = std::string(domain) + "\\" + auth.username;
    std::vector<std::string> const values = www_authenticate_values(first);
    if (may_answer(AuthKind::digest) && domain::auth::digest::pick_challenge(values))
        return second_request(client, std::move(first), Handshake::digest, std::move(retry), as_typed);
    std::string const answered_url = first.url();
    if (may_answer(AuthKind::ntlm) && offers_scheme(values, "NTLM")) {
        // The handshake authenticates the connection that asked.
        TRY(discard_body(first));
        { auto done = std::move(first); }
        aim_at_challenger(retry, answered_url);
        platform::http::Request negotiate = retry;
        set_authorization(negotiate, domain::auth::ntlm::negotiate_message());
        auto challenged = TRY(send_once(client, negotiate));
        return second_request(client, std::move(challenged), Handshake::ntlm, std::move(retry), auth);
    }
    if (may_answer(AuthKind::basic) && offers_scheme(values, "Basic")) {
        domain::auth::AuthState basic = as_typed;
        basic.kind = AuthKind::basic;
        auto header = basic.header();
        if (!header) return first;
        { auto done = std::move(first); }
        aim_at_challenger(retry, answered_url);
        set_authorization(retry, std::move(header->value));
        return send_once(client, retry);
    }
    return first;
}

std::vector<std::string> query_names(std::string_view url) {
    std::vector<std::string> names;
    std::size_t const query = url.find('?');
    if (query == std::string_view::npos) return names;
    std::string_view rest = url.substr(query + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        std::string_view const pair = rest.substr(0, rest.find('&'));
        names.emplace_back(pair.substr(0, pair.find('=')));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    }
    return names;
}

// Whatever the auth put on the request is a credential, not only the
// Authorization header: an API key's own header or query pair, and the
// headers and pairs that signing added or changed.
void mark_credentials(platform::http::Request& built, domain::request::RequestState const& request,
                      std::vector<KeyValue> const& unsigned_headers,
                      std::vector<KeyValue> const& signed_headers) {
    domain::auth::AuthState const& auth = request.auth;
    if (auth.kind == AuthKind::none) return;
    if (auto header = auth.header()) built.credential_headers.push_back(header->key);
    for (auto const& row : signed_headers) {
        bool const unchanged = std::any_of(
            unsigned_headers.begin(), unsigned_headers.end(),
            [&](KeyValue const& old) { return is_named(old, row.key) && old.value == row.value; });
        if (!unchanged) built.credential_headers.push_back(row.key);
    }
    if (auto param = auth.query_param()) built.credential_query.push_back(param->key);
    auto const plain = query_names(domain::request_url::normalize_request_url(domain::request_url::full_url(
        request.url, request.params, request.path_params, request.settings.encode_url)));
    for (auto& name : query_names(built.url))
        if (std::find(plain.begin(), plain.end(), name) == plain.end())
            built.credential_query.push_back(std::move(name));
}

// The body is decided on the method as it is sent: " get " sends GET, and
// GET and HEAD carry no body.
platform::Result<std::optional<domain::request::BuiltBody>> outgoing_body(
    domain::request::RequestState const& request, std::string const& method) {
    if (request.method == method) return domain::request::build_request_body(request);
    domain::request::RequestState as_sent = request;
    as_sent.method = method;
    return domain::request::build_request_body(as_sent);
}

std::optional<KeyValue> user_agent_row(domain::request::RequestState const& request,
                                       std::vector<KeyValue> const& headers) {
    if (withheld(request, "user-agent") || has_row(headers, "user-agent")) return std::nullopt;
    return KeyValue{"User-Agent", "Velmor/" + std::string(build_info::version()), "", true};
}

bool accept_withheld(domain::request::RequestState const& request, std::vector<KeyValue> const& headers) {
    return withheld(request, "accept") && !has_row(headers, "accept");
}

}  // namespace

std::vector<KeyValue> added_request_headers(domain::request::RequestState const& request) {
    auto const headers = domain::auth::outgoing_headers(request);
    std::vector<KeyValue> added;
    if (auto agent = user_agent_row(request, headers)) added.push_back(std::move(*agent));
    // The client's own default.
    if (!has_row(headers, "accept") && !accept_withheld(request, headers))
        added.push_back({"Accept", "*/*", "", true});
    return added;
}

platform::Result<std::string> outgoing_method(std::string_view method) {
    std::string_view const trimmed = platform::text::trim(method);
    if (trimmed.empty()) return platform::fail(std::string(kInvalidMethod) + std::string(kEmptyMethod));
    std::string upper(trimmed);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!platform::http::is_token(upper))
        return platform::fail(std::string(kInvalidMethod) + std::string(kBadMethod));
    return upper;
}

platform::Result<platform::http::Response> send_outgoing_request(
    domain::request::RequestState const& request, std::optional<domain::cookies::SharedCookieJar> jar,
    platform::http::StopFlag stop) {
    domain::auth::AuthState const& auth = request.auth;
    OutgoingParts parts;
    parts.method = TRY(outgoing_method(request.method));
    auto body = TRY(outgoing_body(request, parts.method));
    auto [client, request_cookies] = TRY(exchange_client(request.settings, std::move(jar)));

    parts.url = domain::auth::outgoing_url(request);
    // The parser would read a path's first segment as the host.
    if (domain::request_url::names_no_host(parts.url))
        return platform::fail(domain::request_url::no_host_message(
            domain::request_url::full_url(request.url, request.params, request.path_params,
                                          request.settings.encode_url),
            {}));
    // Without URL encoding the rows go as typed, and the URL is still made
    // one a client can send: only what a URL cannot hold (a space) is
    // escaped, as a browser escapes it.
    parts.url = domain::request_url::normalize_request_url(parts.url);
    // A URL typed without a scheme is an http one all the way, so its
    // redirects resolve against it as well.
    if (!domain::request_url::has_scheme(parts.url)) parts.url.insert(0, "http://");
    parts.headers = domain::auth::outgoing_headers(request);
    if (body) {
        put_content_type(parts.headers, *body, withheld(request, "content-type"));
        parts.body = std::move(body->bytes);
    }

    // Headers only: the body may be large.
    auto const unsigned_headers = parts.headers;
    TRY(apply_send_time_auth(auth, parts));
    auto const signed_headers = parts.headers;
    // Servers that refuse a request without one see who is asking; added
    // after signing, so signatures cover only the request's own headers.
    if (auto agent = user_agent_row(request, parts.headers)) parts.headers.push_back(std::move(*agent));

    Handshake handshake = Handshake::none;
    if (auth.kind == AuthKind::ntlm && auth.is_configured()) {
        std::erase_if(parts.headers, [](KeyValue const& row) { return is_named(row, "authorization"); });
        handshake = Handshake::ntlm;
    } else if (auth.kind == AuthKind::digest && auth.is_configured()) {
        handshake = Handshake::digest;
    }
    if (handshake != Handshake::none && !auth.also_answers.empty()) handshake = Handshake::choice;

    // The retry below is a copy, so it carries the stop flag too.
    platform::http::Request built =
        build_client_request(parts, request.settings.timeout_secs, std::move(stop));
    built.cookies = std::move(request_cookies);
    if (accept_withheld(request, parts.headers)) built.withheld_headers.emplace_back("Accept");
    mark_credentials(built, request, unsigned_headers, signed_headers);
    if (handshake == Handshake::none) return send_once(*client, built);

    platform::http::Request retry = built;
    if (handshake == Handshake::ntlm)
        built.headers.push_back({"Authorization", domain::auth::ntlm::negotiate_message()});
    auto first = TRY(send_once(*client, built));
    if (handshake == Handshake::choice)
        return answer_offered(*client, std::move(first), std::move(retry), auth);
    return second_request(*client, std::move(first), handshake, std::move(retry), auth);
}

void set_header_row(std::vector<KeyValue>& rows, std::string_view name, std::string_view value) {
    for (auto& row : rows) {
        if (is_named(row, name)) {
            row.value = std::string(value);
            return;
        }
    }
    rows.push_back(KeyValue{std::string(name), std::string(value), "", true});
}

platform::Result<std::string> random_hex_nonce() {
    return platform::encoding::hex_encode(TRY(platform::random::random_bytes(8)));
}

std::vector<std::string> www_authenticate_values(platform::http::HeaderMap const& headers) {
    std::vector<std::string> out;
    auto const* values = headers.find("www-authenticate");
    if (!values) return out;
    for (auto const& value : *values) {
        bool const visible = std::all_of(value.begin(), value.end(), [](char c) {
            auto u = static_cast<unsigned char>(c);
            return u == '\t' || (u >= 0x20 && u <= 0x7E);
        });
        if (visible) out.push_back(value);
    }
    return out;
}

std::vector<std::string> www_authenticate_values(platform::http::Response const& response) {
    return www_authenticate_values(response.headers());
}

std::string client_error_text(platform::Error const& error) {
    if (error.message.empty()) return "the request failed";
    // A certificate failure names the switch that sends without the check.
    std::string_view const text = error.message;
    if (text.starts_with(platform::http::kCertificateFailure))
        if (std::size_t const colon = text.find(": "); colon != std::string_view::npos)
            return std::string(text.substr(0, colon)) + std::string(kVerifyOffHint) +
                   std::string(text.substr(colon));
    return error.message;
}

}  // namespace app::transport
