// Bruno's response query: the value that a path such as "items..id" or
// "items[0]" selects from response data, optionally filtered.
#pragma once

#include <string_view>

#include "platform/rhai/engine.h"

namespace domain::script::bruno_query {

// A filter or mapper value with the calling context that calls it.
struct QueryFilter {
    platform::rhai::Value value;
    platform::rhai::CallContext& context;
};

// The selected value, or the query's error ("malformed Bruno query path:
// <path>" and its kin).
platform::rhai::NativeResult query(platform::rhai::Value const& data, std::string_view path,
                                   QueryFilter const* filter);

}  // namespace domain::script::bruno_query
