// How script errors are made and told: JavaScript-style thrown errors
// ("TypeError: ..."), the failure text of a script phase and of a failed test
// in each script dialect, and the name and message that throw assertions
// compare. Used by the script phases, the test functions, the event loop and
// every native function of the JavaScript runtime.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/opencollection/runtime.h"
#include "platform/rhai/error.h"
#include "platform/rhai/value.h"

namespace domain::script::helpers {

using opencollection::ScriptSyntax;

// The error below every "in function call" and "in module" wrapper.
platform::rhai::EvalError const& innermost_error(platform::rhai::EvalError const& error);

// A thrown run-time error whose value is the text "<kind>: <message>".
platform::rhai::EvalError script_error(std::string_view kind, std::string_view message);
// A thrown run-time error whose value is the message text as it is, with no
// error-kind prefix (the failures of the crypto-js emulation).
platform::rhai::EvalError runtime_error_from_text(std::string_view message);

// The message shown for a failed script phase: the engine's own text for
// Rhai, a JavaScript-style text for the two JavaScript dialects.
std::string describe_script_error(platform::rhai::EvalError const& error, ScriptSyntax syntax);

// The same for a script of the chain: a Rhai script that fails because it
// is Postman or Bruno JavaScript says so, and how to run it as written.
std::string describe_script_failure(platform::rhai::EvalError const& error,
                                    opencollection::RuntimeScript const& script);

// The failure message of a test whose body raised `error`.
std::string error_message_for_syntax(platform::rhai::EvalError const& error, ScriptSyntax syntax);

struct ErrorNameMessage {
    std::optional<std::string> name;
    std::string message;
    friend bool operator==(ErrorNameMessage const&, ErrorNameMessage const&) = default;
};

// What throw assertions compare. `display` gives a thrown value's text as
// assertion messages show it (chai's display of values).
using DisplayValue = std::function<std::string(platform::rhai::Value const&)>;
ErrorNameMessage split_error_name_message(platform::rhai::EvalError const& error,
                                          DisplayValue const& display);
// The same with chai's display of values.
ErrorNameMessage split_error_name_message(platform::rhai::EvalError const& error);

// The property name and the type name of an engine detail text of the form
// "Unknown property 'p' - a getter is not registered for type 't'".
std::optional<std::pair<std::string, std::string>> property_error_parts(std::string_view detail);

// The JavaScript text of a failed property read or member access (the
// innermost error of kind PropertyNotFound or DotExpr): "TypeError: Cannot
// read properties of undefined (reading 'id')" and its Bruno wording, or
// "TypeError: " and the engine's detail.
std::string property_error_text(platform::rhai::EvalError const& innermost, ScriptSyntax syntax);

// Whether `text` starts with an error-kind word: at least five characters
// before the first ": ", ending in "Error", ASCII letters and digits only,
// beginning with a capital letter.
bool has_error_kind_prefix(std::string_view text);

}  // namespace domain::script::helpers
