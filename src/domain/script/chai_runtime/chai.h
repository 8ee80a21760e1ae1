// chai's `expect` for scripts: the `Assertion` type, its chain words and
// assertion methods, and the Postman response assertions, registered into a
// script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::chai_runtime {

// `bruno` adds the members only the Bruno dialect uses.
void register_chai(platform::rhai::Engine& engine, bool bruno);

// Only the type names, for an engine that shares the functions built once.
void register_chai_type_names(platform::rhai::Engine& engine);

// The response checks (`status`, `statusCode`, named statuses and kin).
void register_pm_response_assertions(platform::rhai::Engine& engine);

// The Bruno forms of `json`, `jsonBody` and `jsonSchema`, with the names
// and argument counts of the response ones they replace.
void register_bruno_body_assertions(platform::rhai::Engine& engine);

}  // namespace domain::script::chai_runtime
