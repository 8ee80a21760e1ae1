// JavaScript's String(x), Number(x) and typeof on engine values, the type
// label that messages and deep comparison use, and two small kind tests.
// None of these fails or raises a script error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace domain::script::js {

// String(value): "undefined", "null", numbers in JavaScript form, arrays
// joined with "," (undefined and null elements empty), blobs as their byte
// values, RegExp objects as /source/flags, other objects "[object Object]",
// functions "function f() { [native code] }".
std::string to_js_string(platform::rhai::Value const& value);
// Appends String(value); with `elements_of_root` the value (an array) is
// written as its elements joined by `separator`, undefined and null
// elements empty (Array.prototype.join). Nested arrays join with ",".
void append_js_string(std::string& out, platform::rhai::Value const& value, std::string_view separator,
                      bool elements_of_root);

// Number(value): undefined NaN, null 0, booleans 1 and 0, texts by
// JavaScript's rules (hex with "0x", "Infinity"), arrays through their
// String() text; everything else NaN.
double to_js_number(platform::rhai::Value const& value);

// typeof without the class-object rule: "undefined", "boolean", "string",
// "number", "function" or "object".
std::string_view primitive_type_of(platform::rhai::Value const& value);
// typeof: null and maps holding `__js_proto` (classes, Object.create
// results: "function") first, then `primitive_type_of`.
std::string_view type_of(platform::rhai::Value const& value);

// Sets are arrays and Maps objects in this value model; the engine value's
// tag marks those made as a Set or a Map, for what chai and the inspector
// show of them.
inline constexpr std::int32_t kSetTag = 0x53657421;
inline constexpr std::int32_t kMapTag = 0x4d617021;
bool is_js_set(platform::rhai::Value const& value);
bool is_js_map(platform::rhai::Value const& value);

// "Set" and "Map" for the tagged ones, "Array" for arrays and blobs, "Promise", "Object" for host objects and
// assertions, a map's `__js_type` text, else typeof or the engine type name.
std::string type_label(platform::rhai::Value const& value);

bool is_js_number(platform::rhai::Value const& value);
// A promise of the event loop, directly or in a readable shared cell.
bool is_js_promise(platform::rhai::Value const& value);
// A copy of a string's text (chars excluded); none for other kinds.
std::optional<std::string> dynamic_string_clone(platform::rhai::Value const& value);

}  // namespace domain::script::js
