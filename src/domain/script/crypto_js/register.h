// The crypto-js emulation's types (WordArray, CipherParams) and functions,
// registered into a script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::crypto_js {

void register_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::crypto_js
