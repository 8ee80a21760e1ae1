// Keys a person or another tool put into a value the writer builds anew (a
// row's note, another tool's flag on an auth block or a script) go on with
// the value through an edit, and so does the value's own key order.
#pragma once

#include <optional>
#include <string_view>

#include "platform/yaml/value.h"

namespace domain::opencollection_write {

// The value under `key`, copied, to hand to `keep_foreign_keys` once the key
// has been set anew.
std::optional<platform::yaml::Value> value_before(platform::yaml::Mapping const& mapping,
                                                  std::string_view key);

// Gives the value now under `key` the keys its old value held that the
// writer never writes, at their old places. Rows are matched by their place
// while their count stays, else by their name in order.
void keep_foreign_keys(std::optional<platform::yaml::Value> const& old, platform::yaml::Mapping& mapping,
                       std::string_view key);

}  // namespace domain::opencollection_write
