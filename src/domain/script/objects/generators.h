// Generators and iteration, run eagerly: a generator body runs to the end at
// once, collecting what it yields (at most 1000 values), and the generator
// object replays them (`__js_generator`, `__js_pos`, `__js_return`, with
// "next" and "return" functions); iterating a value (for-of, spread, yield*,
// Array.from, new Map and new Set) makes the complete list first.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::objects {

namespace rhai = platform::rhai;

inline constexpr int64_t kMaxYielded = 1000;
// The value of the error that stops a generator body at the limit.
inline constexpr char kGeneratorLimitSignal[] = "__js_generator_limit";

// Runs the body, then the function that returns its yielded values, and
// builds the generator object; a body stopped at the limit returned unit.
rhai::NativeResult js_generator(rhai::CallContext& ctx, rhai::Value const& body, rhai::Value const& values);
// Unit below the limit; the limit error from 1000 values on.
rhai::NativeResult js_generator_yielded(int64_t count);
// {value, done} of the next step; the generator (a map or shared map) moves on.
rhai::Value js_generator_step(rhai::Value& generator);
// {value, done: true}; later steps give undefined.
rhai::Value js_generator_return(rhai::Value& generator, rhai::Value value);
// The values a generator object has not handed out yet; none for other values.
std::optional<std::vector<rhai::Value>> js_generator_rest(rhai::Value const& value);
// A map (or shared map) holding `__js_iterator`.
bool js_has_iterator(rhai::Value const& value);

// What iterating the value yields: a host object's array view, a
// generator's remaining values, an iterator method's results (at most 1000),
// array elements, a string's code points, or a plain object's [key, value]
// pairs; "TypeError: <text> is not iterable" for anything else.
platform::expected<std::vector<rhai::Value>, rhai::EvalError> js_iterate_values(rhai::CallContext& ctx,
                                                                                rhai::Value const& value);

rhai::NativeResult js_iter(rhai::CallContext& ctx, rhai::Value const& value);
// new Map(source): a copy of a map, else an object from [key, value] items.
rhai::NativeResult js_map_from(rhai::CallContext& ctx, rhai::Value const& source);
// new Set(source): the items without deep-equal repeats of the same type.
rhai::NativeResult js_set_from(rhai::CallContext& ctx, rhai::Value const& source);

}  // namespace domain::script::objects
