// The 24 native functions through which translated JavaScript classes,
// objects, property accessors, generators and iterables work, in their
// fixed order.
#pragma once

#include <vector>

#include "domain/script/js/registration.h"
#include "platform/rhai/engine.h"

namespace domain::script::objects {

std::vector<js::Registration> js_object_model_registrations();

// Registers them into the engine's global namespace; once per engine.
void register_js_object_model_fns(platform::rhai::Engine& engine);

// chai_assert_check: true when passed, else "AssertionError: <message>".
platform::rhai::NativeResult chai_assert_check(bool passed, std::string const& message);

}  // namespace domain::script::objects
