#include "domain/auth/sigv4/signer.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hmac.h"
#include "platform/encoding/hex.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::auth::sigv4 {

using platform::fail;
using platform::text::is_blank;

void set_pair(HeaderPairs& pairs, std::string_view name, std::string_view value) {
    for (auto& [n, v] : pairs) {
        if (platform::ascii::equals_ignoring_case(n, name)) {
            v = std::string(value);
            return;
        }
    }
    pairs.emplace_back(std::string(name), std::string(value));
}

std::string canonical_uri(std::string_view serialized_path) {
    if (serialized_path.empty()) return "/";
    // The path is already percent-encoded; encoding each segment again is what
    // the service expects for everything but S3.
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = serialized_path.find('/', start);
        out += uri_encode(serialized_path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

std::string canonical_query(std::optional<std::string> const& query) {
    if (!query) return {};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto& [name, value] : platform::url::form_urlencoded_parse(*query))
        pairs.emplace_back(uri_encode(name), uri_encode(value));
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (auto const& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        out += name;
        out += '=';
        out += value;
    }
    return out;
}

CanonicalHeaders canonical_headers(HeaderPairs const& pairs) {
    std::vector<std::pair<std::string, std::string>> lowered;
    lowered.reserve(pairs.size());
    for (auto const& [name, value] : pairs)
        lowered.emplace_back(platform::ascii::lowered(name), collapse_white_space(value));
    std::stable_sort(lowered.begin(), lowered.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    CanonicalHeaders out;
    for (std::size_t i = 0; i < lowered.size();) {
        std::size_t j = i;
        std::string line = lowered[i].first + ":";
        for (; j < lowered.size() && lowered[j].first == lowered[i].first; ++j) {
            if (j > i) line += ',';
            line += lowered[j].second;
        }
        out.lines += line + "\n";
        if (!out.signed_headers.empty()) out.signed_headers += ';';
        out.signed_headers += lowered[i].first;
        i = j;
    }
    return out;
}

platform::Result<SigV4Signature> sign_request(std::string_view method, std::string_view url,
                                              HeaderPairs const& headers, std::string_view body,
                                              AwsCredentials const& credentials, std::string_view region,
                                              std::string_view service,
                                              std::chrono::system_clock::time_point time) {
    if (is_blank(credentials.access_key)) return fail(std::string(kNoAccessKey));
    if (is_blank(credentials.secret_key)) return fail(std::string(kNoSecretKey));
    if (is_blank(region)) return fail(std::string(kNoRegion));
    if (is_blank(service)) return fail(std::string(kNoService));

    UtcFields t = utc_fields(time);
    std::string date = fmt::format("{:04}{:02}{:02}", t.year, t.month, t.day);
    std::string amz_date = fmt::format("{}T{:02}{:02}{:02}Z", date, t.hour, t.minute, t.second);

    HeaderPairs pairs = headers;
    set_pair(pairs, "x-amz-date", amz_date);
    std::optional<std::string> token;
    if (!is_blank(credentials.session_token)) {
        token = trimmed(credentials.session_token);
        set_pair(pairs, "x-amz-security-token", *token);
    }

    auto parsed = platform::url::parse(url);
    if (!parsed) return fail(std::string(kBadUrl) + parsed.error().message);

    CanonicalHeaders canon = canonical_headers(pairs);
    std::string payload_hash = platform::crypto::sha256_hex(body);
    std::string canonical_request =
        fmt::format("{}\n{}\n{}\n{}\n{}\n{}", method, canonical_uri(platform::url::pathname(*parsed)),
                    canonical_query(parsed->query), canon.lines, canon.signed_headers, payload_hash);
    std::string scope = fmt::format("{}/{}/{}/aws4_request", date, region, service);
    std::string string_to_sign = fmt::format("AWS4-HMAC-SHA256\n{}\n{}\n{}", amz_date, scope,
                                             platform::crypto::sha256_hex(canonical_request));

    using platform::crypto::hmac;
    using platform::crypto::HmacHash;
    std::string key = hmac(HmacHash::sha256, "AWS4" + credentials.secret_key, date);
    key = hmac(HmacHash::sha256, key, region);
    key = hmac(HmacHash::sha256, key, service);
    key = hmac(HmacHash::sha256, key, "aws4_request");
    std::string signature = platform::encoding::hex_encode(hmac(HmacHash::sha256, key, string_to_sign));

    SigV4Signature out;
    out.amz_date = std::move(amz_date);
    out.authorization = fmt::format("AWS4-HMAC-SHA256 Credential={}/{}, SignedHeaders={}, Signature={}",
                                    credentials.access_key, scope, canon.signed_headers, signature);
    out.session_token = std::move(token);
    return out;
}

}  // namespace domain::auth::sigv4
