// Conversions between engine values, JSON values and the stored text of
// variables that scripts assign, and the map operation that collects
// repeated keys into arrays. None of them fails: every input has a result.
// Used throughout the script runtime (parsed bodies, variable journals,
// JSON functions, form and query decoding).
#pragma once

#include <string>
#include <string_view>

#include "domain/variables/env_var.h"
#include "platform/json/value.h"
#include "platform/rhai/value.h"

namespace domain::script::js {

// The value-type tag stored beside a variable's text: Number, Boolean, Json
// (an object, an array or null) and Plain (a string).
using VarValueKind = variables::VariableKind;

struct VarValue {
    std::string text;
    VarValueKind kind = VarValueKind::Plain;
    friend bool operator==(VarValue const&, VarValue const&) = default;
};

// JSON null becomes JavaScript null (`JsNull`): for values handed to
// translated JavaScript.
platform::rhai::Value json_to_js_value(platform::json::Value json);
// JSON null becomes unit: for values handed to Rhai scripts.
platform::rhai::Value json_to_script_value(platform::json::Value json);

// Unit and null give null; non-finite floats null; maps leave out hidden
// `__js_` keys and function members; promises give {}; word arrays their
// text; anything else its engine display text.
platform::json::Value js_value_to_json(platform::rhai::Value const& value);
// `js_value_to_json` written compactly; the empty text if writing fails.
std::string js_value_to_json_text(platform::rhai::Value const& value);

// The text and kind recorded when a script assigns the value to a variable.
VarValue var_value_from_js(platform::rhai::Value const& value);
// The value a script reads back for a stored text and kind; text that does not
// read under its kind comes back as a string. With `null_as_js_null` JSON
// null reads as `JsNull`, else as unit.
platform::rhai::Value var_value_to_js(std::string_view text, VarValueKind kind, bool null_as_js_null);

// Appends the value under a new key; a second value turns the entry into an
// array of both (in place), later ones are appended to that array.
void map_push_value(platform::rhai::Map& map, std::string_view key, platform::rhai::Value value);

}  // namespace domain::script::js
