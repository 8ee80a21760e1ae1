// The moment and Date emulation's script functions, registered into a
// script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::moment {

void register_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::moment
