// Bruno's script types (the request, the response and header lists) and
// their methods, registered into a script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::bruno_objects {

void register_bruno_objects(platform::rhai::Engine& engine);

}  // namespace domain::script::bruno_objects
