// Path parameters of a request URL: the names of its ":name" segments, the
// rows kept in step with them, and filling them in. Used by URL editing, the
// importers and every place that builds a request's full URL.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request_url/rows.h"

namespace domain::request_url {

// ':' followed by one or more ASCII letters, digits, '-' or '_'.
bool is_path_placeholder(std::string_view segment);

// Placeholder names of the trimmed URL's path, first appearance first.
std::vector<std::string> path_param_names(std::string_view url);

namespace detail {
std::string substitute_path_params(std::string_view url, std::span<RowView const> rows);
}  // namespace detail

// Each placeholder takes the trimmed value of the first enabled row with its
// name and a value that is not blank, inserted as it is; others stay.
template <class Rows>
std::string substitute_path_params(std::string_view url, Rows const& rows) {
    auto views = row_views(rows);
    return detail::substitute_path_params(url, views);
}

// One row per placeholder name, in order: the first existing row with that key
// lends its value, description and enabled flag; rows of vanished names go.
template <class Row = UrlRow>
std::vector<Row> sync_path_params(std::string_view url, std::vector<Row> const& existing) {
    std::vector<Row> rows;
    for (auto& name : path_param_names(url)) {
        Row row{};
        bool found = false;
        for (auto const& old : existing) {
            if (std::string_view(old.key) == name) {
                row = old;
                found = true;
                break;
            }
        }
        if (!found) {
            row.value = {};
            row.description = {};
            row.enabled = true;
        }
        row.key = std::move(name);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace domain::request_url
