/*
 * Registers the script functions toFixed and js_caught. The toFixed overloads bring integers and
 * floats, with or without a digit count, to one shared helper. js_caught turns a caught engine
 * error into a JavaScript error value: it recognises the error map by its entries, rebuilds an
 * error record from them and has that described in the script's syntax.
 */
#include "domain/script/js_ops/caught_errors.h"

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/error_value.h"
#include "domain/script/js_extras/js_extras.h"
#include "domain/script/objects/object_access.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

rhai::NativeResult fixed(double x, Value const& digits) {
    auto text = js_extras::to_fixed(x, digits);
    if (!text) return platform::unexpected(std::move(text.error()));
    return Value::string(std::move(*text));
}

// Checks the kind of the entry itself, so a string held in a shared cell gives the empty text.
std::string entry_text(rhai::Map const& map, std::string_view key) {
    auto const* v = map.find(key);
    return v && v->kind() == rhai::Kind::String ? v->text() : std::string();
}

}  // namespace

Value js_caught(Value const& value, ScriptSyntax syntax) {
    // Scripts in Rhai syntax get the caught value exactly as it was thrown.
    if (syntax == ScriptSyntax::rhai) return value;
    rhai::Map const* map = objects::read_map(value);
    if (!map) return js::as_error_value(value);
    // A caught value that does not read as a map is converted directly, with no record to rebuild.
    auto const* error = map->find("error");
    auto const* message = map->find("message");
    // A map without both texts is not taken for an engine error and goes back unchanged, as does
    // one whose error name matches none of the cases below.
    if (!error || !message || error->kind() != rhai::Kind::String || message->kind() != rhai::Kind::String)
        return value;
    std::string const& kind = error->text();
    rhai::EvalError record;
    // The text is rebuilt from the name alone: a "variable" entry of "foo" gives "Variable not
    // found: foo". The property and dot-expression cases below reuse the message as it stands.
    if (kind == "ErrorVariableNotFound")
        record = rhai::make_error(rhai::ErrorKind::VariableNotFound,
                                  "Variable not found: " + entry_text(*map, "variable"));
    else if (kind == "ErrorFunctionNotFound")
        record = rhai::make_error(rhai::ErrorKind::FunctionNotFound,
                                  "Function not found: " + entry_text(*map, "function"));
    else if (kind == "ErrorPropertyNotFound")
        record = rhai::make_error(rhai::ErrorKind::PropertyNotFound, message->text());
    else if (kind == "ErrorDotExpr")
        record = rhai::make_error(rhai::ErrorKind::DotExpr, message->text());
    else
        return value;
    return js::as_error_value(Value::string(helpers::describe_script_error(record, syntax)));
}

std::vector<js::Registration> to_fixed_and_caught_registrations(ScriptSyntax syntax) {
    using namespace js::param;
    // Makes a fresh parameter description for each overload.
    auto floating = [] { return of(rhai::Kind::Float); };
    return {
        {"toFixed",
         {floating(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return fixed(js::arg::floating(a, 0), js::arg::any(a, 1));
         }},
        {"toFixed",
         {floating()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return fixed(js::arg::floating(a, 0), Value()); }},
        {"toFixed",
         {integer(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The conversion to double rounds integers beyond 2^53, as JavaScript numbers do:
             // 9007199254740993 is formatted as 9007199254740992.
             return fixed(static_cast<double>(js::arg::integer(a, 0)), js::arg::any(a, 1));
         }},
        {"toFixed",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // With no digit count given, a default value stands in and to_fixed uses 0 digits.
             return fixed(static_cast<double>(js::arg::integer(a, 0)), Value());
         }},
        {"js_caught",
         {any()},
         false,
         false,
         [syntax](CallContext&, Args a) -> rhai::NativeResult {
             // The syntax is captured by value at registration, so it stays fixed for this
             // function.
             return js_caught(js::arg::any(a, 0), syntax);
         }},
    };
}

}  // namespace domain::script::js_ops
