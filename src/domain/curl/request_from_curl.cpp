#include "domain/curl/request_from_curl.h"

#include "domain/curl/curl_command.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/split.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::curl {

namespace {

request::RawFormat raw_format_of(std::vector<CurlHeader> const& headers) {
    for (auto const& [name, value] : headers) {
        if (!platform::ascii::equals_ignoring_case(platform::text::trim(name), "content-type")) continue;
        auto type = platform::ascii::lowered(value);
        if (type.find("json") != std::string::npos) return request::RawFormat::json;
        if (type.find("xml") != std::string::npos) return request::RawFormat::xml;
        if (type.find("sparql") != std::string::npos) return request::RawFormat::sparql;
        return request::RawFormat::text;
    }
    return request::RawFormat::text;
}

}  // namespace

platform::Result<request::RequestState> request_from_curl(std::string_view text) {
    auto parsed = TRY(parse_curl_command(text));
    if (platform::text::is_blank(parsed.url)) return platform::fail(std::string(no_url_in_command));

    request::RequestState out;
    auto split = request_url::split_request_url(parsed.url);
    out.url = std::move(split.base);
    out.params = std::move(split.params);
    if (parsed.query) {
        for (auto& row : request_url::parse_query_rows(*parsed.query)) out.params.push_back(std::move(row));
    }
    out.path_params = request_url::sync_path_params(out.url, {});
    out.method = parsed.method;  // the parser upper-cases every method it sets
    for (auto& [name, value] : parsed.headers) out.headers.push_back({name, value, "", true});
    out.body = parsed.body.value_or("");
    out.body_mode = request::BodyMode::raw;
    out.raw_format = raw_format_of(parsed.headers);
    if (parsed.credentials) {
        out.auth.kind = auth::AuthKind::basic;
        out.auth.username = parsed.credentials->user;
        out.auth.password = parsed.credentials->password;
    }
    return out;
}

}  // namespace domain::curl
