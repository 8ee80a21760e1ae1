// The native functions behind JavaScript's built-in string, array, number,
// Math, RegExp, URI escape, Buffer and URLSearchParams operations, as
// translated scripts call them by name, in their fixed order.
#pragma once

#include <vector>

#include "domain/script/js/registration.h"
#include "platform/rhai/engine.h"

namespace domain::script::js {

std::vector<Registration> js_builtin_registrations();

// Registers them into the engine's global namespace; once per engine, while
// it is built.
void register_js_builtin_fns(platform::rhai::Engine& engine);

// split with a text separator, toString of arrays and floats, and reads of
// properties a value lacks, as JavaScript gives them, for the engines of
// translated scripts only: Rhai scripts keep Rhai's.
void register_js_text_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::js
