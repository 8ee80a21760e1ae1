// The rows of the response's JSON table (`filter_json_array_rows`): each
// array element with its position and compact JSON text, kept when that
// text, with ASCII letters lowered, holds the query. Pure; never fails.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/value.h"

namespace components {

struct JsonRow {
    std::size_t index = 0;
    std::string text;
    bool operator==(JsonRow const&) const = default;
};

// `query` is already lowered for A-Z; an empty one keeps every element.
std::vector<JsonRow> filter_json_array_rows(std::span<platform::json::Value const> elements,
                                            std::string_view query);
// The same rows from a parsed document's array (none for another kind): a
// large body is read this way, without building a tree.
std::vector<JsonRow> filter_json_array_rows(platform::json::View array, std::string_view query);

}  // namespace components
