// Building a request's URL from its typed text and its query rows, keeping
// the two in step (as a request read from its file shows them, and as an
// edit of the URL text changes the rows), and the full URL with path
// parameters filled in. Used by sending, labels, comparison texts, generated
// code, URL editing and the collection file reader and writer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request_url/path_params.h"
#include "domain/request_url/rows.h"

namespace domain::request_url {

namespace detail {
// The rows as a query text, without the '?'.
std::string query_text(std::span<RowView const> enabled_params, bool encode_url);
std::string url_with_query(std::string_view url, std::span<RowView const> enabled_params, bool encode_url);
}  // namespace detail

// With no enabled-with-key row, the trimmed URL; otherwise the base of the
// split URL, '?', and the rows written in order (form-encoded when encode_url
// is set, raw key=value or the bare key otherwise: the bare key for a row
// typed without a value, not for one whose value filled in empty). The URL's
// own query goes.
template <class Rows>
std::string url_with_query(std::string_view url, Rows const& params, bool encode_url) {
    std::vector<RowView> enabled;
    for (auto const& row : row_views(params)) {
        if (row.enabled && !is_blank(row.key)) enabled.push_back(row);
    }
    return detail::url_with_query(url, enabled, encode_url);
}

// The URL text with the enabled-with-key rows as its query, when its own
// query does not give them: after the text as it is spelled when it has no
// query or fragment, else in place of them (the base then normalised as
// url_with_query gives it); the rows as typed where the text reads back as
// those rows, form-encoded otherwise. None when the text already shows what
// is sent.
std::optional<std::string> url_text_with_rows(std::string_view url, std::vector<UrlRow> const& params);

// Both ways at once: with enabled-with-key rows, the URL shows them
// (`url_text_with_rows`); without, the rows of the URL's own query come
// first, before the rows there were, when they send the query as the URL
// spells it. What is sent stays the same either way.
void show_query_both_ways(std::string& url, std::vector<UrlRow>& params, bool encode_url);

// The rows after the URL text became `url`: rows its query still gives keep
// their place and their fields, a row whose text changed keeps its
// description, new rows come where they were typed, and rows the text never
// shows (switched off) stay where they were. Rows that left the text go.
std::vector<UrlRow> rows_after_url_edit(std::vector<UrlRow> const& rows, std::string_view url);

// url_with_query, then substitute_path_params with every path row.
template <class Rows, class PathRows>
std::string full_url(std::string_view url, Rows const& params, PathRows const& path_params, bool encode_url) {
    return substitute_path_params(url_with_query(url, params, encode_url), path_params);
}

}  // namespace domain::request_url
