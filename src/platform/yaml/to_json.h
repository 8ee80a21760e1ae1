// Turning a parsed YAML value into the JSON value form that untyped readers
// (the importers) take, so a YAML document reads like the same JSON one.
#pragma once

#include "platform/json/value.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace platform::yaml {

// The deepest nesting `to_json` follows; the same as the JSON reader allows.
inline constexpr int kToJsonMaxDepth = 128;

// Mappings become objects with their entries in document order, sequences
// arrays, and scalars keep the type the YAML reader gave them (null, boolean,
// integer, float, text); tags are dropped. A key that is not text becomes its
// compact JSON text; keys that meet that way keep the first place and the last
// value, as a repeated JSON member does. Aliases arrive already followed by
// the reader. Nesting deeper than `max_depth` collections (keys included)
// fails with "recursion limit exceeded".
Result<json::Value> to_json(Value const& value, int max_depth = kToJsonMaxDepth);

}  // namespace platform::yaml
