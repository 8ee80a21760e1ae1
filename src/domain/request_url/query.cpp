#include "domain/request_url/query.h"

#include <algorithm>

#include "domain/request_url/split.h"
#include "platform/url/form.h"

namespace domain::request_url {

std::string detail::query_text(std::span<RowView const> enabled_params, bool encode_url) {
    std::string out;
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
            // The row as typed decides: a value that a variable filled in
            // empty still has its "=".
            if (!row.value.empty() || row.filled_empty) {
                out += '=';
                out += row.value;
            }
        }
    }
    return out;
}

std::string detail::url_with_query(std::string_view url, std::span<RowView const> enabled_params,
                                   bool encode_url) {
    auto const trimmed = trim(url);
    if (enabled_params.empty()) return std::string(trimmed);
    return split_request_url(trimmed).base + '?' + query_text(enabled_params, encode_url);
}

namespace {

// The enabled rows as (key, value) pairs, as a query text reads back.
std::vector<std::pair<std::string, std::string>> shown_pairs(std::vector<UrlRow> const& rows) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& row : rows)
        if (enabled_with_key(row)) out.emplace_back(row.key, row.value);
    return out;
}

// A {{name}} whose name holds '?', '&', '=' or '#': cut into rows, it would
// name other variables, or none.
bool placeholder_holds_a_separator(std::string_view url) {
    for (auto open = url.find("{{"); open != std::string_view::npos; open = url.find("{{", open + 2)) {
        auto close = url.find("}}", open + 2);
        if (close == std::string_view::npos) return false;
        if (url.substr(open + 2, close - open - 2).find_first_of("?&=#") != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> url_text_with_rows(std::string_view url, std::vector<UrlRow> const& params) {
    auto const wanted = shown_pairs(params);
    auto const trimmed = trim(url);
    if (wanted.empty() || shown_pairs(split_request_url(trimmed).params) == wanted) return std::nullopt;
    // A text with no query or fragment of its own keeps its spelling; the
    // query goes after it.
    bool const bare = trimmed.find_first_of("?#") == std::string_view::npos;
    auto with = [&](bool encode) {
        if (!bare) return url_with_query(url, params, encode);
        auto views = row_views(enabled_rows(params));
        return std::string(trimmed) + '?' + detail::query_text(views, encode);
    };
    auto typed = with(false);
    if (shown_pairs(split_request_url(typed).params) == wanted) return typed;
    return with(true);
}

void show_query_both_ways(std::string& url, std::vector<UrlRow>& params, bool encode_url) {
    if (std::any_of(params.begin(), params.end(), [](UrlRow const& r) { return enabled_with_key(r); })) {
        if (auto shown = url_text_with_rows(url, params)) url = std::move(*shown);
        return;
    }
    // Only rows that send the very text the URL sends now: a query they
    // would spell otherwise (a key without '=', a value encoded another
    // way) goes on as it is written.
    auto const trimmed = trim(url);
    if (placeholder_holds_a_separator(trimmed)) return;
    auto own = split_request_url(trimmed).params;
    if (std::none_of(own.begin(), own.end(), [](UrlRow const& r) { return enabled_with_key(r); })) return;
    if (url_with_query(trimmed, own, encode_url) != trimmed) return;
    own.insert(own.end(), params.begin(), params.end());
    params = std::move(own);
}

std::vector<UrlRow> rows_after_url_edit(std::vector<UrlRow> const& rows, std::string_view url) {
    auto typed = split_request_url(url).params;
    // The rows the text stood for before: every row that is switched on.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].enabled) shown.push_back(i);
    auto same = [&](std::size_t s, std::size_t t) {
        auto const& old = rows[shown[s]];
        return old.key == typed[t].key && old.value == typed[t].value;
    };
    std::size_t const n = shown.size(), m = typed.size();
    // An edit changes one stretch of the query: what stands before and after
    // it is matched from both ends.
    std::size_t head = 0;
    while (head < n && head < m && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
    std::size_t const old_end = n - tail, typed_end = m - tail;

    // The changed stretch goes where its first old row stood; a stretch that
    // is only new goes after the row typed before it, else before the row
    // typed after it.
    std::size_t at = 0;
    if (head < old_end)
        at = shown[head];
    else if (head > 0)
        at = shown[head - 1] + 1;
    else if (tail > 0)
        at = shown[old_end];

    std::vector<UrlRow> out;
    out.reserve(rows.size() + m);
    auto put_changed = [&] {
        for (std::size_t t = head; t < typed_end; ++t) {
            // Paired with the old row at the same place in the stretch.
            if (t < old_end) {
                // The same row with another text: its note stays.
                UrlRow row = rows[shown[t]];
                row.key = std::move(typed[t].key);
                row.value = std::move(typed[t].value);
                out.push_back(std::move(row));
            } else {
                out.push_back(std::move(typed[t]));
            }
        }
    };
    std::size_t s = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == at) put_changed();
        if (!rows[i].enabled) {
            out.push_back(rows[i]);
            continue;
        }
        if (s < head || s >= old_end) out.push_back(rows[i]);
        ++s;
    }
    if (at >= rows.size()) put_changed();
    return out;
}

}  // namespace domain::request_url
