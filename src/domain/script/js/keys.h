// The keys of script objects as JavaScript enumerates them: hidden `__js_`
// keys left out, index keys first in numeric order (Object.keys order), and
// the visible keys of instances without the methods copied from their class.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rhai/value.h"

namespace domain::script::js {

// Index keys ("0".."4294967294" written without leading zeros) in ascending
// order, then the other visible keys in insertion order.
std::vector<std::string> js_ordered_keys(platform::rhai::Map const& map);

// The visible keys in map order; for a class instance (a map holding
// `__js_class`) entries holding function pointers are left out too.
std::vector<std::string> js_visible_keys(platform::rhai::Map const& map);

// One step of a walk over a map's entries from `pos`: the next key that is
// not hidden (and, with `skip_methods`, whose value is not a function
// pointer, directly or in a shared cell); none at the end.
std::optional<std::string> next_visible_key(platform::rhai::Map const& map, std::size_t& pos,
                                            bool skip_methods);

// The names every object inherits from Object.prototype ("toString",
// "constructor", "hasOwnProperty", ...; "__proto__" not among them).
bool is_object_prototype_name(std::string_view name);

// One step of a consuming walk: the next entry that is not hidden, moved out
// as a two-element array [key, value]; none at the end.
std::optional<platform::rhai::Value> next_visible_entry_pair(platform::rhai::Map& map, std::size_t& pos);

}  // namespace domain::script::js
