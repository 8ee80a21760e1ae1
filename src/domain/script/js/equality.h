// JavaScript's ===, == and chai's deep comparison on engine values, and the
// equality of chai's equal and eql. None raises a script error.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

// a === b: numbers by value (1 === 1.0, 0 === -0), string-likes by text,
// named functions with equal curried values, the same host object; arrays,
// blobs and maps are never strictly equal, not even to themselves.
bool js_strict_equals(platform::rhai::Value const& a, platform::rhai::Value const& b);
// a == b.
bool js_loose_equals(platform::rhai::Value const& a, platform::rhai::Value const& b);
// chai's deep equality: NaN equals NaN, 0 and -0 differ, maps by their
// visible keys in any order, values of the same type label only.
bool js_deep_equals(platform::rhai::Value const& a, platform::rhai::Value const& b);
// chai equal (deep false) and eql (deep true).
bool chai_values_equal(platform::rhai::Value const& a, platform::rhai::Value const& b, bool deep);
// A float holding NaN, directly or in a readable shared cell.
bool is_nan_float(platform::rhai::Value const& value);

}  // namespace domain::script::js
