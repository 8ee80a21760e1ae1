#include "domain/auth/edgegrid/signer.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hmac.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace domain::auth::edgegrid {

using platform::fail;
using platform::text::is_blank;
using platform::text::trim;

std::string timestamp(std::chrono::system_clock::time_point time) {
    UtcFields t = utc_fields(time);
    return fmt::format("{:04}{:02}{:02}T{:02}:{:02}:{:02}+0000", t.year, t.month, t.day, t.hour, t.minute,
                       t.second);
}

std::string canonical_headers(std::string_view headers_to_sign, HeaderPairs const& headers) {
    std::string out;
    bool first = true;
    std::size_t start = 0;
    while (start <= headers_to_sign.size()) {
        std::size_t comma = headers_to_sign.find(',', start);
        std::string_view name = trim(headers_to_sign.substr(start, comma - start));
        start = comma == std::string_view::npos ? headers_to_sign.size() + 1 : comma + 1;
        if (name.empty()) continue;
        auto it = std::find_if(headers.rbegin(), headers.rend(), [&](auto const& pair) {
            return platform::ascii::equals_ignoring_case(pair.first, name);
        });
        if (it == headers.rend()) continue;
        if (!first) out += '\t';
        first = false;
        out += platform::ascii::lowered(name);
        out += ':';
        out += collapse_white_space(it->second);
    }
    return out;
}

platform::Result<SigningData> data_to_sign(std::string_view method, std::string_view url,
                                           HeaderPairs const& headers, std::string_view body,
                                           EdgeGridSettings const& settings, std::string_view nonce,
                                           std::string_view timestamp) {
    if (is_blank(settings.access_token)) return fail(std::string(kNoAccessToken));
    if (is_blank(settings.client_token)) return fail(std::string(kNoClientToken));
    if (is_blank(settings.client_secret)) return fail(std::string(kNoClientSecret));

    auto request_url = platform::url::parse(trim(url));
    if (!request_url) return fail(std::string(kBadUrl) + request_url.error().message);

    // Scheme, host and port may come from the base URL; path and query always
    // come from the request, which still goes to its own URL.
    platform::url::Url signed_url = *request_url;
    if (std::string base(trim(settings.base_url)); !base.empty()) {
        if (base.find("://") == std::string::npos) base = request_url->scheme + "://" + base;
        auto parsed = platform::url::parse(base);
        if (!parsed) return fail(std::string(kBadBaseUrl) + parsed.error().message);
        signed_url = std::move(*parsed);
        signed_url.has_opaque_path = request_url->has_opaque_path;
        signed_url.opaque_path = request_url->opaque_path;
        signed_url.path = request_url->path;
        signed_url.query = request_url->query;
    }

    std::string prefix =
        fmt::format("EG1-HMAC-SHA256 client_token={};access_token={};timestamp={};nonce={};",
                    trim(settings.client_token), trim(settings.access_token), timestamp, nonce);

    std::string upper_method = ascii_upper(trim(method));
    std::string host = platform::url::host(signed_url);
    std::string relative = platform::url::pathname(signed_url);
    if (signed_url.query) relative += "?" + *signed_url.query;
    std::string content_hash;
    if (upper_method == "POST" && !body.empty()) {
        std::string_view hashed =
            body.substr(0, std::min<std::uint64_t>(settings.max_body_size, body.size()));
        content_hash =
            platform::encoding::base64_encode(platform::crypto::to_bytes(platform::crypto::sha256(hashed)));
    }

    std::string data =
        fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}", upper_method, signed_url.scheme, host, relative,
                    canonical_headers(settings.headers_to_sign, headers), content_hash, prefix);
    return SigningData{std::move(prefix), std::move(data)};
}

platform::Result<std::string> sign_request(std::string_view method, std::string_view url,
                                           HeaderPairs const& headers, std::string_view body,
                                           EdgeGridSettings const& settings, std::string_view nonce,
                                           std::string_view timestamp) {
    SigningData signing = TRY(data_to_sign(method, url, headers, body, settings, nonce, timestamp));
    std::string signing_key = platform::crypto::hmac_sha256_base64(trim(settings.client_secret), timestamp);
    return signing.prefix + "signature=" + platform::crypto::hmac_sha256_base64(signing_key, signing.data);
}

}  // namespace domain::auth::edgegrid
