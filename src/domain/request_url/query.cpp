#include "domain/request_url/query.h"

#include "domain/request_url/split.h"
#include "platform/url/form.h"

namespace domain::request_url {

std::string detail::url_with_query(std::string_view url, std::span<RowView const> enabled_params,
                                   bool encode_url) {
    auto const trimmed = trim(url);
    if (enabled_params.empty()) return std::string(trimmed);
    std::string out = split_request_url(trimmed).base;
    out += '?';
    bool first = true;
    for (auto const& row : enabled_params) {
        if (!first) out += '&';
        first = false;
        if (encode_url) {
            out += platform::url::form_urlencoded_encode(row.key);
            out += '=';
            out += platform::url::form_urlencoded_encode(row.value);
        } else {
            out += row.key;
            if (!row.value.empty()) {
                out += '=';
                out += row.value;
            }
        }
    }
    return out;
}

namespace {

// The enabled rows as (key, value) pairs, as a query text reads back.
std::vector<std::pair<std::string, std::string>> shown_pairs(std::vector<UrlRow> const& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& row : rows)
        if (enabled_with_key(row)) out.emplace_back(row.key, row.value);
    return out;
}

}  // namespace

std::optional<std::string> url_text_with_rows(std::string_view url, std::vector<UrlRow> const& params) {
    auto const wanted = shown_pairs(params);
    if (wanted.empty() || shown_pairs(split_request_url(trim(url)).params) == wanted) return std::nullopt;
    auto typed = url_with_query(url, params, false);
    if (shown_pairs(split_request_url(typed).params) == wanted) return typed;
    return url_with_query(url, params, true);
}

}  // namespace domain::request_url
