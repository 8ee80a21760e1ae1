// Whether one row of the response's JSON table matches the table's filter:
// the row's text, with ASCII letters A-Z lowered, holds the query. The row
// filter keeps rows by it, and a table that keeps its rows between filter
// changes filters them again with it.
#pragma once

#include <string_view>

namespace components {

// `query` is already lowered for A-Z; the empty query keeps every row.
bool json_row_matches(std::string_view text, std::string_view query);

}  // namespace components
