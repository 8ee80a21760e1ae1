// The rows that the request URL helpers read and make: query, path and header
// rows with key, value, description and enabled flag, and a borrowed view of
// any such row. Used by the URL, label and body helpers of a request.
#pragma once

#include <concepts>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "domain/request/rows.h"
#include "domain/request_url/trim.h"

namespace domain::request_url {

// One row as the helpers create it: a request's own row.
using UrlRow = request::KeyValue;

// Any row type with text key and value and an enabled flag.
template <class R>
concept KeyedRow = requires(R const& r) {
    {std::string_view(r.key)};
    {std::string_view(r.value)};
    {bool(r.enabled)};
};

struct RowView {
    std::string_view key;
    std::string_view value;
    bool enabled;
    // The row's own value was text, though it filled in to nothing.
    bool filled_empty = false;
};

template <KeyedRow R>
RowView view_of(R const& row) {
    RowView view{row.key, row.value, bool(row.enabled)};
    if constexpr (requires { bool(row.filled_empty); }) view.filled_empty = row.filled_empty;
    return view;
}
template <KeyedRow R>
RowView view_of(R const* row) {
    return view_of(*row);
}

// Rows or pointers to rows, as the enabled-row filters give them.
template <class Rows>
std::vector<RowView> row_views(Rows const& rows) {
    std::vector<RowView> out;
    for (auto const& row : rows) out.push_back(view_of(row));
    return out;
}

// Enabled, with a key that is not blank.
template <KeyedRow R>
bool enabled_with_key(R const& row) {
    return bool(row.enabled) && !is_blank(row.key);
}

// The enabled-with-key rows in order, as pointers into the list.
template <KeyedRow R>
std::vector<R const*> enabled_rows(std::vector<R> const& rows) {
    std::vector<R const*> out;
    for (auto const& row : rows) {
        if (enabled_with_key(row)) out.push_back(&row);
    }
    return out;
}

}  // namespace domain::request_url
