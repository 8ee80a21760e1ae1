// JSON for scripts: JSON.parse by the run's dialect (null, the error kind and
// byte-order marks differ), JSON.stringify with its indentation argument, and
// one value picked out by a dotted path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;
using opencollection::ScriptSyntax;

rhai::NativeResult parse_json(std::string_view text, ScriptSyntax syntax);
// The indent JSON.stringify's third argument stands for: 0 to 10 spaces for
// a number, the first 10 characters of a text, none otherwise.
std::string json_gap(rhai::Value const& space);
// Unit when the value has no JSON text.
rhai::Value to_json(rhai::Value const& value, std::string_view gap);
rhai::Value json_path(rhai::Value const& value, std::string_view path);

std::vector<js::Registration> json_registrations(ScriptSyntax syntax);

}  // namespace domain::script::js_ops
