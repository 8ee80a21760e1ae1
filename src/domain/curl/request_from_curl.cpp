#include "domain/curl/request_from_curl.h"

#include <algorithm>

#include "domain/curl/curl_command.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/split.h"
#include "platform/ascii.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::curl {

namespace {

using platform::ascii::equals_ignoring_case;

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

constexpr bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_content_type(std::string_view name) {
    return equals_ignoring_case(platform::text::trim(name), "content-type");
}

request::RawFormat raw_format_of(std::vector<CurlHeader> const& headers) {
    for (auto const& [name, value] : headers) {
        if (!is_content_type(name)) continue;
        auto type = platform::ascii::lowered(value);
        if (type.find("json") != std::string::npos) return request::RawFormat::json;
        if (type.find("xml") != std::string::npos) return request::RawFormat::xml;
        if (type.find("sparql") != std::string::npos) return request::RawFormat::sparql;
        return request::RawFormat::text;
    }
    return request::RawFormat::text;
}

// Form decoding of one name or value; nothing when an escape is malformed or
// the bytes are not UTF-8, so such data stays raw text.
std::optional<std::string> form_decode(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return std::nullopt;
    }
    std::string plus_as_space(text);
    std::replace(plus_as_space.begin(), plus_as_space.end(), '+', ' ');
    auto decoded = platform::url::percent_decode(plus_as_space);
    if (!platform::json::valid_utf8(decoded)) return std::nullopt;
    return decoded;
}

// "a=1&b=2" as rows; nothing unless every piece is a name, "=" and a value.
std::optional<std::vector<request::KeyValue>> form_pairs(std::string_view data) {
    std::vector<request::KeyValue> rows;
    for (;;) {
        auto amp = data.find('&');
        auto piece = data.substr(0, amp);
        auto eq = piece.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        auto key = form_decode(piece.substr(0, eq));
        auto value = form_decode(piece.substr(eq + 1));
        if (!key || !value || key->empty()) return std::nullopt;
        rows.push_back({std::move(*key), std::move(*value), "", true});
        if (amp == std::string_view::npos) break;
        data.remove_prefix(amp + 1);
    }
    return rows;
}

// A URL with {{placeholders}} is kept as written: the URL parser would escape
// the braces. Other URLs are normalised as the URL field does.
request_url::SplitUrl split_url(std::string_view url) {
    if (url.find("{{") == std::string_view::npos) return request_url::split_request_url(url);
    auto q = url.find('?');
    request_url::SplitUrl out;
    out.base = std::string(url.substr(0, q));
    if (out.base.find("://") == std::string::npos && !out.base.starts_with("{{"))
        out.base.insert(0, "http://");
    if (q != std::string_view::npos) out.params = request_url::parse_query_rows(url.substr(q + 1));
    return out;
}

// The field after the ":"-separated position of an --aws-sigv4 provider text.
std::string provider_part(std::string_view provider, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        auto colon = provider.find(':');
        if (colon == std::string_view::npos) return {};
        provider.remove_prefix(colon + 1);
    }
    return std::string(provider.substr(0, provider.find(':')));
}

void set_auth(ParsedCurlCommand const& parsed, auth::AuthState& auth) {
    auto const& creds = parsed.credentials;
    if (parsed.auth_scheme == CurlAuthScheme::aws_sigv4) {
        auth.kind = auth::AuthKind::aws_sig_v4;
        if (creds) {
            auth.aws_access_key = creds->user;
            auth.aws_secret_key = creds->password;
        }
        auth.aws_region = provider_part(parsed.aws_sigv4_provider, 2);
        auth.aws_service = provider_part(parsed.aws_sigv4_provider, 3);
        return;
    }
    if (parsed.bearer_token && (!creds || parsed.auth_scheme == CurlAuthScheme::basic)) {
        auth.kind = auth::AuthKind::bearer;
        auth.token = *parsed.bearer_token;
        return;
    }
    if (!creds) return;
    auth.username = creds->user;
    auth.password = creds->password;
    switch (parsed.auth_scheme) {
        case CurlAuthScheme::basic: auth.kind = auth::AuthKind::basic; break;
        // curl probes the server for its strongest scheme; Digest is the
        // closest that also never sends the password itself.
        case CurlAuthScheme::any:
        case CurlAuthScheme::digest: auth.kind = auth::AuthKind::digest; break;
        // Negotiate falls back to NTLM where Kerberos is not set up.
        case CurlAuthScheme::negotiate:
        case CurlAuthScheme::ntlm: {
            auth.kind = auth::AuthKind::ntlm;
            // "DOMAIN\user", as curl reads it for NTLM.
            auto slash = auth.username.find('\\');
            if (slash != std::string::npos) {
                auth.ntlm_domain = auth.username.substr(0, slash);
                auth.username.erase(0, slash + 1);
            }
            break;
        }
        case CurlAuthScheme::aws_sigv4: break;
    }
}

// A file upload of -T; "-" and "." read standard input, which a request cannot.
bool is_upload_path(std::optional<std::string> const& path) {
    return path && !path->empty() && *path != "-" && *path != ".";
}

}  // namespace

platform::Result<request::RequestState> request_from_curl(std::string_view text) {
    auto parsed = TRY(parse_curl_command(text));
    if (platform::text::is_blank(parsed.url)) return platform::fail(std::string(no_url_in_command));

    request::RequestState out;
    auto split = split_url(parsed.url);
    out.url = std::move(split.base);
    out.params = std::move(split.params);
    for (auto const* query : {&parsed.query, &parsed.url_query}) {
        if (!*query) continue;
        for (auto& row : request_url::parse_query_rows(**query)) out.params.push_back(std::move(row));
    }
    out.path_params = request_url::sync_path_params(out.url, {});
    out.method = parsed.method;  // the parser upper-cases every method it sets
    for (auto& [name, value] : parsed.headers) out.headers.push_back({name, value, "", true});
    out.body_mode = request::BodyMode::raw;
    out.raw_format = raw_format_of(parsed.headers);

    auto content_type = std::find_if(out.headers.begin(), out.headers.end(),
                                     [](auto const& h) { return is_content_type(h.key); });
    bool const form_type = content_type != out.headers.end() &&
                           equals_ignoring_case(platform::text::trim(content_type->value), kFormType);
    if (parsed.body) {
        // curl labels data without a Content-Type as a form; pairs become the
        // form body, which sets that type itself.
        auto rows = content_type == out.headers.end() || form_type ? form_pairs(*parsed.body) : std::nullopt;
        if (rows) {
            if (form_type) out.headers.erase(content_type);
            out.body_mode = request::BodyMode::form_url_encoded;
            out.form_params = std::move(*rows);
        } else {
            out.body = *parsed.body;
            if (content_type == out.headers.end())
                out.headers.push_back({"Content-Type", std::string(kFormType), "", true});
        }
    } else if (!parsed.form_fields.empty()) {
        out.body_mode = request::BodyMode::multipart_form;
        for (auto const& field : parsed.form_fields) {
            request::MultipartParam part;
            part.key = field.name;
            part.value = field.value;
            part.kind = field.kind == CurlFormKind::file ? request::MultipartKind::file
                                                         : request::MultipartKind::text;
            part.content_type = field.content_type;
            out.multipart_params.push_back(std::move(part));
        }
    } else if (is_upload_path(parsed.upload_file)) {
        out.body_mode = request::BodyMode::binary_file;
        out.binary_file = *parsed.upload_file;
    }
    set_auth(parsed, out.auth);
    return out;
}

}  // namespace domain::curl
