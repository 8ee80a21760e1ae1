// The path lookup of the Bruno `jsonBody` check: keys separated by dots,
// bracketed indexes and quoted keys (data.items[0].id, data['a.b']).
#pragma once

#include <optional>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::chai_runtime {

// The value at the path, or none when a step finds nothing, reaches
// undefined, or the path is malformed; the empty path gives the value itself.
std::optional<platform::rhai::Value> resolve_body_path(platform::rhai::Value const& value,
                                                       std::string_view path);

}  // namespace domain::script::chai_runtime
