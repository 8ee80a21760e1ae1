// URLSearchParams held as a plain map from names to a value, or to an array
// once a name repeats (every change gives a new map), and Buffer.from /
// buf.toString held as texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

// new URLSearchParams(text): the form-urlencoded pairs, repeats collected.
rhai::Map url_search_params(std::string_view text);
rhai::Value url_params_get(rhai::Map const& params, rhai::Value const& name);
rhai::Value url_params_get_all(rhai::Map const& params, rhai::Value const& name);
bool url_params_has(rhai::Map const& params, rhai::Value const& name);
// A copy with the name holding the one value (in place, or appended); also
// the object model's copy of an object with one key set.
rhai::Map url_params_set(rhai::Map params, rhai::Value const& name, rhai::Value value);
rhai::Map url_params_append(rhai::Map params, rhai::Value const& name, rhai::Value value);
rhai::Map url_params_delete(rhai::Map params, rhai::Value const& name);

// Buffer.from(value, encoding): an array's byte values as characters
// U+0000..U+00FF; a text decoded from "hex" or "base64", else as it is.
std::string buffer_from(rhai::Value const& value, std::string_view encoding);

}  // namespace domain::script::js
