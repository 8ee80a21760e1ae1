// Building a request's URL from its typed text and its query rows, and the
// full URL with path parameters filled in. Used by sending, labels,
// comparison texts and generated code.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/request_url/path_params.h"
#include "domain/request_url/rows.h"

namespace domain::request_url {

namespace detail {
std::string url_with_query(std::string_view url, std::span<RowView const> enabled_params, bool encode_url);
}  // namespace detail

// With no enabled-with-key row, the trimmed URL; otherwise the base of the
// split URL, '?', and the rows written in order (form-encoded when encode_url
// is set, raw key=value or the bare key otherwise). The URL's own query goes.
template <class Rows>
std::string url_with_query(std::string_view url, Rows const& params, bool encode_url) {
    std::vector<RowView> enabled;
    for (auto const& row : row_views(params)) {
        if (row.enabled && !is_blank(row.key)) enabled.push_back(row);
    }
    return detail::url_with_query(url, enabled, encode_url);
}

// The URL text with the enabled-with-key rows as its query, when its own
// query does not give them: the rows as typed where the text reads back as
// those rows, form-encoded otherwise. None when the text already shows what
// is sent.
std::optional<std::string> url_text_with_rows(std::string_view url, std::vector<UrlRow> const& params);

// url_with_query, then substitute_path_params with every path row.
template <class Rows, class PathRows>
std::string full_url(std::string_view url, Rows const& params, PathRows const& path_params, bool encode_url) {
    return substitute_path_params(url_with_query(url, params, encode_url), path_params);
}

}  // namespace domain::request_url
