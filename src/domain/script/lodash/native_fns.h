// The plain script functions of the lodash emulation that translated
// scripts call directly (get, uniq, merge, range and the others), and
// their registration with exact parameter kinds.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::lodash {

// Registers the 23 functions in their order.
void register_native_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::lodash
