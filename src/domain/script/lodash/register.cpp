/*
 * Passes the given engine straight on to register_native_fns, adding nothing itself.
 */
#include "domain/script/lodash/lodash.h"
#include "domain/script/lodash/native_fns.h"

namespace domain::script::lodash {

void register_fns(platform::rhai::Engine& engine) { register_native_fns(engine); }

}  // namespace domain::script::lodash
