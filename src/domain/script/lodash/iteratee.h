// Lodash iteratee shorthands (identity, function, property path, matches
// object, [path, value] pair) and partial matching of values.
#pragma once

#include <variant>

#include "domain/script/lodash/paths.h"
#include "domain/script/lodash/values.h"
#include "platform/rhai/engine.h"

namespace domain::script::lodash {

struct Identity {};
struct ScriptFunction {
    rhai::Value fn;
};
struct Property {
    Path path;
};
struct Matches {
    rhai::Value source;  // a map
};
struct MatchesProperty {
    Path path;
    rhai::Value expected;
};
using Iteratee = std::variant<Identity, ScriptFunction, Property, Matches, MatchesProperty>;

Iteratee make_iteratee(rhai::Value const& value);
// The iteratee of argument 1 (identity when absent).
Iteratee iteratee_arg(Args const& args);

// The iteratee's result for one entry; a called function's error unchanged.
rhai::NativeResult apply_iteratee(rhai::CallContext& ctx, Iteratee const& iteratee, rhai::Value const& item,
                                  rhai::Value const& key, rhai::Value const& collection);

// Whether every key of the source map is in the object with a matching
// value. Nesting too deep (or holding itself) fails with the stack-size
// RangeError.
platform::expected<bool, rhai::EvalError> is_match(rhai::Value const& object, rhai::Value const& source);
// Maps match partially, arrays by containment, anything else deep-equal.
platform::expected<bool, rhai::EvalError> matches_value(rhai::Value const& actual,
                                                        rhai::Value const& expected);

}  // namespace domain::script::lodash
