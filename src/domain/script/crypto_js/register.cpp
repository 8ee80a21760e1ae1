/*
 * Sets up an engine for the crypto-js emulation, the types before the functions.
 */
#include "domain/script/crypto_js/register.h"

#include "domain/script/crypto_js/functions.h"

namespace domain::script::crypto_js {

void register_fns(platform::rhai::Engine& engine) {
    register_types(engine);
    register_functions(engine);
}

}  // namespace domain::script::crypto_js
