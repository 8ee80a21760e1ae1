// Calls from native functions back into script code: a function value with an
// optional `this` and its arguments fitted to the callee's parameters, the
// per-element call of the array iteration functions and Node-style
// callbacks. Errors of the callee come back unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

// A function defined in the script gets exactly as many arguments as it has
// parameters left after its curried values (missing ones unit; a last
// parameter named "__rest_..." receives the surplus as one array), with
// `this` bound when given; changes the callee makes to `this` stay in the
// caller's value. Any other function value is called with the arguments as
// they are (with `this`), or through `call_js_callback` (without).
platform::rhai::NativeResult call_js_function_with_this(platform::rhai::CallContext& ctx,
                                                        platform::rhai::Value const& fn,
                                                        platform::rhai::Value* this_value,
                                                        std::vector<platform::rhai::Value> args);

// Calls the callback with the first `wanted` (clamped to 0..3) of element,
// index and the whole collection.
platform::rhai::NativeResult call_js_iteration_callback(platform::rhai::CallContext& ctx,
                                                        platform::rhai::Value const& fn,
                                                        platform::rhai::Value element, int64_t index,
                                                        platform::rhai::Value collection, int64_t wanted);

// Calls the callback with (null, a copy of the value) and gives the value
// itself back, or the callback's error.
platform::rhai::NativeResult call_node_callback(platform::rhai::CallContext& ctx,
                                                platform::rhai::Value const& fn, platform::rhai::Value value);

}  // namespace domain::script::js
