// Header rows ({key, value} maps) as the header functions walk them: one
// row's text line, and a script callback run over the rows of a request or
// response value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

struct HeaderRowResult {
    platform::rhai::Value row;
    platform::rhai::Value answer;
};

// "key: value\n" from the row's entries (missing ones empty).
std::string header_row_line(platform::rhai::Value const& row);

// Calls the callback with (row, index) for each header row of the source, in
// order; the first error stops the walk and is returned.
platform::expected<std::vector<HeaderRowResult>, platform::rhai::EvalError> header_rows_iterate(
    platform::rhai::CallContext& ctx, platform::rhai::Value const& source, platform::rhai::Value const& fn);

}  // namespace domain::script::js
