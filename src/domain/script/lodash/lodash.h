// The lodash emulation: its native helpers, registered into a script
// engine, and calls of a lodash function by name.
#pragma once

#include <string_view>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::lodash {

void register_fns(platform::rhai::Engine& engine);

// The lodash function of that name on the arguments, or the error it raises.
platform::rhai::NativeResult call(platform::rhai::CallContext& ctx, std::string_view name,
                                  std::vector<platform::rhai::Value> args);

}  // namespace domain::script::lodash
