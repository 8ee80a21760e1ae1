// Questions the assertion checks ask of script values with JavaScript
// meaning: undefined or null, instance of a class given by name, a
// response's body as JSON, the parts of a RegExp object, and reading or
// testing a property of any value. None throws, changes its argument or
// keeps state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/script/chai_runtime/values.h"
#include "platform/rhai/value.h"

namespace domain::script::chai_runtime {

// Undefined or null, also in a shared cell.
bool is_nullish(platform::rhai::Value const& value);

// Array, Object, Promise, Function and the five common error kinds by what
// the value is; any other name by the `__js_name` of its direct prototype.
bool instance_of_name(platform::rhai::Value const& value, std::string_view class_name);

struct ResponseJson {
    platform::rhai::Value json;
    // The first line of the parse failure; "not a response" for other values.
    std::optional<std::string> error;
};
ResponseJson response_json(platform::rhai::Value const& value);

// The source and flags of a RegExp object (also in a shared cell).
std::optional<RegexParts> regexp_parts(platform::rhai::Value const& value);

// Host objects answer by name, object maps by key, arrays and texts by
// "length" and index (texts in UTF-16 units); undefined when absent.
platform::rhai::Value get_property(platform::rhai::Value const& value, std::string_view name);
bool has_property(platform::rhai::Value const& value, std::string_view name);

struct NestedLookup {
    bool exists = false;
    platform::rhai::Value value;
};
// chai's nested property path: names split at dots ("\." keeps a dot in a
// name), each followed by bracketed parts, read with `get_property`; the
// last part exists when `has_property` says so.
NestedLookup chai_nested_lookup(platform::rhai::Value const& value, std::string_view path);

}  // namespace domain::script::chai_runtime
