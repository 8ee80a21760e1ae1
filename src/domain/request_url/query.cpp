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

}  // namespace domain::request_url
