// Property reads and writes where plain engine indexing misses JavaScript's
// meaning: getters and setters stored under `__js_get_<name>` and
// `__js_set_<name>`, properties of values that are not maps (a string's
// length, a caught error's message), destructuring reads, Object.keys and
// Object.create.
#pragma once

#include <string>

#include "platform/rhai/engine.h"

namespace domain::script::objects {

namespace rhai = platform::rhai;

// A map's own getter or entry (undefined when absent); for other values
// `js_length` for "length", else the engine's property getter of the type
// (undefined when there is none or it fails).
rhai::NativeResult js_property_get(rhai::CallContext& ctx, rhai::Value const& value, std::string const& name);

// The setter's call (its error is the result) or a plain store; the result
// is the value. "TypeError: cannot set property '<name>'" for non-maps.
rhai::NativeResult js_set(rhai::CallContext& ctx, rhai::Value& target, std::string const& name,
                          rhai::Value value);

// A destructuring read: an array element by decimal index, else a property.
rhai::NativeResult js_index(rhai::CallContext& ctx, rhai::Value const& value, rhai::Value const& key);

// The index `object[key]` uses: the key's plain text when the object is a
// map and the key no text (maps are indexed by texts only, `r[3]` is
// `r["3"]`), an array's decimal text as the integer index, else the key
// itself.
rhai::Value js_key(rhai::Value const& object, rhai::Value const& key);

// Object.keys: visible keys of maps, indexes of arrays and strings (by code
// point), the keys or indexes of host objects; empty for anything else.
rhai::Value js_object_keys(rhai::Value const& value);

// Object.create: a copy of every entry of a map prototype, else an empty map.
rhai::Value js_object_create(rhai::Value const& prototype);

}  // namespace domain::script::objects
