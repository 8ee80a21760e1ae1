// Bruno's script types (the request, the response and header lists) and
// their methods, registered into a script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::bruno_objects {

void register_bruno_objects(platform::rhai::Engine& engine);

// Only the type names, for an engine that shares the functions built once.
void register_bruno_type_names(platform::rhai::Engine& engine);

}  // namespace domain::script::bruno_objects
