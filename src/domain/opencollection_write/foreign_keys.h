// Keys a person or another tool put into a value the writer builds anew (a
// row's note, another tool's flag on an auth block or a script) go on with
// the value through an edit, and so does the value's own key order.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/yaml/value.h"

namespace domain::opencollection_write {

// The value under `key`, copied, to hand to `keep_foreign_keys` once the key
// has been set anew.
std::optional<platform::yaml::Value> value_before(platform::yaml::Mapping const& mapping,
                                                  std::string_view key);

// A place in a value: a mapping's key or a sequence's position, in turn.
using KeyPath = std::vector<std::variant<std::string, std::size_t>>;

// Whether the file reads `key` of the old value's mapping at `path`: a key
// the format reads there that the new value lacks was taken out by the edit;
// one it does not read there stays, though the writer writes a key of that
// name elsewhere.
using ReadsKey = std::function<bool(KeyPath const& path, std::string_view key)>;

// Gives the value now under `key` the keys its old value held that the
// writer never writes (or, with `reads`, that the file does not read at that
// place), at their old places. Rows are matched by their place while their
// count stays, else by their name in order.
void keep_foreign_keys(std::optional<platform::yaml::Value> const& old, platform::yaml::Mapping& mapping,
                       std::string_view key, ReadsKey const& reads = {});

}  // namespace domain::opencollection_write
