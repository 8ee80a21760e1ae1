// The crypto-js emulation's types (WordArray, CipherParams) and functions,
// registered into a script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::crypto_js {

void register_fns(platform::rhai::Engine& engine);

// Only the type names, for an engine that shares the functions built once.
void register_type_names(platform::rhai::Engine& engine);

}  // namespace domain::script::crypto_js
