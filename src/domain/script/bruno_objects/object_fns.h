// The registrars of the Bruno request and response objects, and the
// receiver access the three object registrars share.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::bruno_objects {

// The host object a receiver holds (also through a shared cell).
template <class T>
T* held(platform::rhai::Value const& value) {
    platform::rhai::Value const* v = platform::rhai::readable(value);
    return v ? v->custom_as<T>() : nullptr;
}

void register_request_fns(platform::rhai::Engine& engine);
void register_response_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::bruno_objects
