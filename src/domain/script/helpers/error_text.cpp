/*
 * Turns engine errors into the text shown to a script's author, worded like a JavaScript runtime
 * for the Postman and Bruno dialects and left to the engine for most Rhai errors. A failed phase
 * enters through describe_script_failure, a failed test through error_message_for_syntax, and both
 * can end in describe_script_error. There the wrapper errors are peeled off and the kind of the
 * innermost one picks the wording. Throw assertions take another path, which peels the same way
 * but hands back name and message separately. Apart from one compiled pattern, nothing is kept
 * between calls.
 */
#include "domain/script/helpers/error_text.h"

#include <algorithm>

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/translate/javascript_in_rhai.h"
#include "platform/regex/regex.h"
#include "platform/text/white_space.h"

namespace domain::script::helpers {

namespace rhai = platform::rhai;

namespace {

// Text without the prefix comes back whole, so a differently worded engine message is still shown.
// The result is a view into `text` and must not outlive it.
std::string_view after(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The map a thrown value holds, directly or in a shared cell not being written.
rhai::Map const* thrown_map(rhai::Value const& value) {
    // Null when the value can't be read at the moment; callers then treat it like any value that
    // isn't a map.
    rhai::Value const* v = rhai::readable(value);
    if (!v || v->kind() != rhai::Kind::Map) return nullptr;
    return &v->entries();
}

bool is_thrown(rhai::EvalError const& e) { return e.kind == rhai::ErrorKind::Runtime; }

// A thrown map reads as "name: message", with "Error" for a missing name and nothing for a missing
// message: a map holding only the message "x" gives "Error: x". Other values go by their plain
// text, which is kept only if it already starts with an error kind.
std::string thrown_text(rhai::Value const& value, ScriptSyntax syntax) {
    if (auto const* map = thrown_map(value)) {
        auto const* name = map->find("name");
        auto const* message = map->find("message");
        return (name ? js::to_plain_string(*name) : std::string("Error")) + ": " +
               (message ? js::to_plain_string(*message) : std::string());
    }
    std::string text = js::to_plain_string(value);
    if (has_error_kind_prefix(text)) return text;
    // Here the thrown text is dropped entirely: a thrown "boom" gives "undefined: undefined",
    // while Bruno gives "QuickJSUnwrapError: boom".
    if (syntax == ScriptSyntax::postman) return "undefined: undefined";
    return "QuickJSUnwrapError: " + text;
}

bool is_identifier(std::string_view name) {
    // The empty name needs its own check, since all_of is true for an empty range.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$';
    });
}

}  // namespace

// The result refers into `error` itself, so the argument must stay alive while it is used. A
// wrapper without an inner error ends the walk and is returned as it is.
rhai::EvalError const& innermost_error(rhai::EvalError const& error) {
    rhai::EvalError const* e = &error;
    while ((e->kind == rhai::ErrorKind::InFunctionCall || e->kind == rhai::ErrorKind::InModule) && e->inner)
        e = e->inner.get();
    return *e;
}

rhai::EvalError runtime_error_from_text(std::string_view message) {
    return rhai::runtime_error(rhai::Value::string(std::string(message)));
}

rhai::EvalError script_error(std::string_view kind, std::string_view message) {
    std::string text(kind);
    text += ": ";
    text += message;
    return rhai::runtime_error(rhai::Value::string(std::move(text)));
}

bool has_error_kind_prefix(std::string_view text) {
    auto colon = text.find(": ");
    if (colon == std::string_view::npos) return false;
    auto kind = text.substr(0, colon);
    // "Error: x" passes with exactly five characters, whereas "error: x" fails on its first letter
    // and "Type Error: x" on the space tested below.
    if (kind.size() < 5 || !kind.ends_with("Error") || kind[0] < 'A' || kind[0] > 'Z') return false;
    for (char c : kind)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::optional<std::pair<std::string, std::string>> property_error_parts(std::string_view detail) {
    // Compiled on the first call and shared by later ones.
    static platform::regex::Regex const pattern = platform::regex::compile_builtin(
        "Unknown property '([^']*)' - a getter is not registered for type '([^']*)'", {}, "valid regex");
    auto c = pattern.captures(detail);
    if (!c) return std::nullopt;
    return std::pair(std::string(*c->text(1)), std::string(*c->text(2)));
}

std::string property_error_text(rhai::EvalError const& innermost, ScriptSyntax syntax) {
    // Only the PropertyNotFound kind has the lead-in removed; a DotExpr message is already the
    // detail.
    std::string detail = innermost.kind == rhai::ErrorKind::PropertyNotFound
                             ? std::string(after(innermost.message, "Property not found: "))
                             : innermost.message;
    // Rhai writes its unit value's type as "()", which stands for undefined here. Reading 'id' on
    // it gives "(reading 'id')" for Postman and "cannot read property 'id' of undefined"
    // otherwise. Any other type name falls through to the engine's detail.
    if (auto parts = property_error_parts(detail);
        parts && (parts->second == "()" || parts->second == "null")) {
        std::string_view what = parts->second == "()" ? "undefined" : "null";
        if (syntax == ScriptSyntax::postman)
            return "TypeError: Cannot read properties of " + std::string(what) + " (reading '" +
                   parts->first + "')";
        return "TypeError: cannot read property '" + parts->first + "' of " + std::string(what);
    }
    return "TypeError: " + detail;
}

std::string describe_script_failure(rhai::EvalError const& error,
                                    opencollection::RuntimeScript const& script) {
    // Only Rhai scripts are tested for JavaScript, and a match replaces the engine's error
    // altogether. Without a match the error is described as usual.
    if (script.syntax == ScriptSyntax::rhai)
        if (auto foreign = translate::javascript_in_rhai(script.code, script.kind))
            return translate::foreign_dialect_message(*foreign);
    return describe_script_error(error, script.syntax);
}

std::string describe_script_error(rhai::EvalError const& error, ScriptSyntax syntax) {
    // Uses the outer error, so the text isn't reduced to the innermost one as it is for the
    // JavaScript dialects.
    if (syntax == ScriptSyntax::rhai) return error.to_string();
    rhai::EvalError const& e = innermost_error(error);
    switch (e.kind) {
        case rhai::ErrorKind::VariableNotFound: {
            std::string name(after(e.message, "Variable not found: "));
            if (syntax == ScriptSyntax::postman) return "ReferenceError: " + name + " is not defined";
            return "ReferenceError: '" + name + "' is not defined";
        }
        case rhai::ErrorKind::PropertyNotFound:
        case rhai::ErrorKind::DotExpr: return property_error_text(e, syntax);
        case rhai::ErrorKind::FunctionNotFound: {
            std::string_view signature = after(e.message, "Function not found: ");
            // The name ends at the first space or parenthesis: "foo (i64)" gives "foo". With
            // neither present, `cut` is npos and the whole signature is the name; the Bruno branch
            // clamps it to the size because substr throws on a start past the end.
            auto cut = signature.find_first_of(" (");
            auto name = platform::text::trim(signature.substr(0, cut));
            if (syntax == ScriptSyntax::bruno) {
                // A call without arguments and without a receiver names no
                // function at all, as an undeclared name in JavaScript.
                if (platform::text::trim(signature.substr(std::min(cut, signature.size()))) == "()" &&
                    is_identifier(name))
                    return "ReferenceError: '" + std::string(name) + "' is not defined";
                return "TypeError: not a function";
            }
            return "TypeError: " + std::string(name) + " is not a function";
        }
        case rhai::ErrorKind::AssignmentToConstant:
            if (syntax == ScriptSyntax::postman) return "TypeError: Assignment to constant variable.";
            return "TypeError: '" + std::string(after(e.message, "Cannot modify constant ")) +
                   "' is read-only";
        // Thrown values are told from `value`, not from `message` as the engine errors above are.
        case rhai::ErrorKind::Runtime: return thrown_text(e.value, syntax);
        default: return e.to_string();
    }
}

// For Rhai, a thrown map with a message entry shows just that message, without its name, and other
// thrown values show their plain text. An error the engine raised itself keeps its full text,
// wrappers included.
std::string error_message_for_syntax(rhai::EvalError const& error, ScriptSyntax syntax) {
    rhai::EvalError const& e = innermost_error(error);
    if (syntax != ScriptSyntax::rhai) return describe_script_error(e, syntax);
    if (!is_thrown(e)) return error.to_string();
    if (auto const* map = thrown_map(e.value))
        if (auto const* message = map->find("message")) return js::to_plain_string(*message);
    return js::to_plain_string(e.value);
}

// A name that isn't a string stays unset and a message that isn't a string stays empty, so neither
// is converted to text. Errors not thrown by the script get the name "Error".
ErrorNameMessage split_error_name_message(rhai::EvalError const& error, DisplayValue const& display) {
    rhai::EvalError const& e = innermost_error(error);
    if (!is_thrown(e)) return {std::string("Error"), e.to_string()};
    if (auto const* map = thrown_map(e.value)) {
        ErrorNameMessage out;
        if (auto const* name = map->find("name"); name && name->deref().kind() == rhai::Kind::String)
            out.name = name->deref().text();
        if (auto const* message = map->find("message");
            message && message->deref().kind() == rhai::Kind::String)
            out.message = message->deref().text();
        return out;
    }
    std::string text = display(e.value);
    // Looser than has_error_kind_prefix, as just the ending and the length count: "TypeError: bad"
    // splits into "TypeError" and "bad", and "My Error: bad" splits too. Without a match the name
    // is unset and the whole text is the message.
    auto colon = text.find(": ");
    if (colon != std::string::npos && colon >= 5 &&
        std::string_view(text).substr(0, colon).ends_with("Error"))
        return {text.substr(0, colon), text.substr(colon + 2)};
    return {std::nullopt, std::move(text)};
}

ErrorNameMessage split_error_name_message(rhai::EvalError const& error) {
    return split_error_name_message(error, chai_runtime::display_value);
}

}  // namespace domain::script::helpers
