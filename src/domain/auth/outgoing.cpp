#include "domain/auth/outgoing.h"

#include "domain/request_url/query.h"
#include "platform/ascii.h"
#include "platform/url/form.h"

namespace domain::auth {

std::string append_query_text(std::string url, std::string_view pairs) {
    if (!(url.ends_with('&') || url.ends_with('?'))) url += url.find('?') != std::string::npos ? '&' : '?';
    url += pairs;
    return url;
}

std::string outgoing_url(request::RequestState const& request) {
    bool encode = request.settings.encode_url;
    std::string url = request_url::full_url(request.url, request.params, request.path_params, encode);
    auto param = request.auth.query_param();
    if (!param) return url;
    std::string pair;
    if (encode) {
        pair = platform::url::form_urlencoded_encode(param->key) + "=" +
               platform::url::form_urlencoded_encode(param->value);
    } else {
        pair = param->key;
        if (!param->value.empty()) pair += "=" + param->value;
    }
    return append_query_text(std::move(url), pair);
}

std::vector<request::KeyValue> outgoing_headers(request::RequestState const& request) {
    std::vector<request::KeyValue> rows;
    for (auto const* row : request_url::enabled_rows(request.headers)) rows.push_back(*row);
    auto header = request.auth.header();
    if (!header) return rows;
    for (auto& row : rows) {
        if (platform::ascii::equals_ignoring_case(row.key, header->key)) {
            row.value = std::move(header->value);
            return rows;
        }
    }
    rows.push_back(std::move(*header));
    return rows;
}

}  // namespace domain::auth
