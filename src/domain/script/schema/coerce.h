// ajv's `coerceTypes`: values converted toward the types their schema's
// `type` keyword names, as ajv converts them while it validates.
#pragma once

#include "platform/json/value.h"

namespace domain::script::schema {

namespace json = platform::json;

// `true` converts scalars; "array" also wraps a scalar where an array is
// wanted and unwraps a one-element array where a scalar is.
enum class CoerceMode { off, scalars, arrays };

// The mode an options object's `coerceTypes` asks for.
CoerceMode coerce_mode(json::Value const& options);

// A copy of the instance converted toward the schema's types.
json::Value coerce_types(json::Value const& instance, json::Value const& schema,
                         CoerceMode mode = CoerceMode::scalars);

// What the caller's own value becomes: ajv changes an object or array in
// place, but cannot replace the value it was given (a primitive, or a root
// that changed kind), so then the original stays.
json::Value caller_view(json::Value const& original, json::Value const& coerced);

}  // namespace domain::script::schema
