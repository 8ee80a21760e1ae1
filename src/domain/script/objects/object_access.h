// Reading and changing script objects (engine maps) the way the object model
// does: through shared cells, with a cell being written counting as holding
// no map, and changes made on the caller's own copy (copy on write).
#pragma once

#include <optional>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::objects {

namespace rhai = platform::rhai;

// The map a value holds, directly or in a readable shared cell; null otherwise.
rhai::Map const* read_map(rhai::Value const& value);

// The map to change in place: the value's own (made unique first), or the
// one inside its shared cell; null when it holds no map or the cell is being
// written.
rhai::Map* writable_map(rhai::Value& value);

// The entry under `key` when it holds a function pointer (directly or in a
// shared cell), as the function pointer; none otherwise.
std::optional<rhai::Value> js_hidden_fn(rhai::Map const& map, std::string_view key);

}  // namespace domain::script::objects
