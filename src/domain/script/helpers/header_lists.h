// Header and form rows from the shapes scripts write them in (a map of names
// to values, lists of key/value maps with `name` or `disabled`, "name: value"
// texts, lists nested in lists), script-visible header rows of a request or
// response map, and the loose equality the library emulations compare with.
// Used by script-sent requests, the request-mutation functions and the
// built-in header functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "domain/request/rows.h"
#include "platform/rhai/value.h"

namespace domain::script::helpers {

using HeaderPair = std::pair<std::string, std::string>;

// One enabled row per entry, values as plain texts.
std::vector<request::KeyValue> key_value_rows_from_map(platform::rhai::Map const& map);
// Rows of a list of maps (key, else name; disabled true skips) and
// "name: value" texts; anything but a list gives no rows.
std::vector<request::KeyValue> key_value_rows_from_list(platform::rhai::Value const& value);
// Pairs from any shape, lists entered recursively.
std::vector<HeaderPair> header_pairs_from_value(platform::rhai::Value const& value);
// The names of the map's "headers" map.
std::vector<std::string> headers_from_map(platform::rhai::Map const& map);
// A copy of "headerRows" when it is a list, else {key, value} rows built
// from the "headers" map, else an empty list.
std::vector<platform::rhai::Value> script_header_rows(platform::rhai::Map const& map);

// Structurally equal, or two numbers closer than 2^-52, or equal display
// texts.
bool values_equal(platform::rhai::Value const& a, platform::rhai::Value const& b);

}  // namespace domain::script::helpers
