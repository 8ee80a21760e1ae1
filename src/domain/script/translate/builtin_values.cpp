// Built-in functions used as values (`_.map(xs, parseInt)`,
// `_.groupBy(xs, Math.floor)`, `expect(x).to.be.instanceOf(Array)`): a
// closure that makes the call as the call lowering writes it, or the
// constructor's name, which instanceof checks read.
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// The closure is Rhai source text that is pasted into the translated script where the function's
// name stood.
struct GlobalFunction {
    std::string_view name;
    std::string_view closure;
};

// A callback gets as many arguments as it has parameters, so parseInt sees
// the index as its radix, as it does in JavaScript.
constexpr GlobalFunction kGlobalFunctions[] = {
    {"parseInt", "|__bv, __bw| js_parse_int(__bv, __bw)"},
    {"parseFloat", "|__bv| js_parse_float(__bv)"},
    {"String", "|__bv| js_string(__bv)"},
    {"Number", "|__bv| js_number(__bv)"},
    {"Boolean", "|__bv| js_truthy(__bv)"},
    {"isNaN", "|__bv| js_number_static(\"isNaN\", [js_number(__bv)])"},
    {"isFinite", "|__bv| js_number_static(\"isFinite\", [js_number(__bv)])"},
    {"encodeURIComponent", "|__bv| js_encode_uri_component(js_string(__bv))"},
    {"decodeURIComponent", "|__bv| js_decode_uri_component(js_string(__bv))"},
    {"atob", "|__bv| base64_decode(js_string(__bv))"},
    {"btoa", "|__bv| base64_encode(js_string(__bv))"},
};

// These are passed on as a quoted name instead of a closure.
constexpr std::string_view kConstructorValues[] = {"Map",    "Set",    "Date",    "Array",
                                                   "Object", "RegExp", "Promise", "Function"};

}  // namespace

// Looks at the name only. Whether the script declares the same name itself must be checked first,
// as builtin_function_value does.
std::optional<std::string> global_function_closure(std::string_view name) {
    for (auto const& f : kGlobalFunctions)
        if (f.name == name) return std::string(f.closure);
    return std::nullopt;
}

// A declaration in the script hides the built-in, so it is tested first. Otherwise `parseInt`
// gives its closure, `Array` gives the string literal of its name, and an unknown name gives none.
std::optional<std::string> builtin_function_value(LowerContext const& ctx, std::string_view name) {
    if (ctx.is_declared(name)) return std::nullopt;
    if (auto closure = global_function_closure(name)) return closure;
    if (one_of(name, kConstructorValues)) return rhai_string_literal(name);
    return std::nullopt;
}

// Takes no context, so the answer is the same when the script declares a `Map` of its own.
bool is_constructor_value(std::string_view name) { return one_of(name, kConstructorValues); }

// Handles the `object.name` form, such as `Math.floor`. A script variable named like the object
// hides the built-in here too.
std::optional<std::string> builtin_method_value(LowerContext const& ctx, std::string_view object,
                                                std::string_view name) {
    if (ctx.is_declared(object)) return std::nullopt;
    if (object == "Math" && is_math_function(name)) {
        if (name == "random") return std::string("|| js_math(\"random\", [])");
        // The number of closure parameters decides how many arguments a callback is handed. The
        // functions listed here take two, so `Math.pow` handed 2 and 3 passes `[2, 3]` to js_math.
        // The others take one, which keeps a list index out of calls like `_.map(xs, Math.floor)`.
        bool binary = name == "max" || name == "min" || name == "pow" || name == "atan2" || name == "hypot" ||
                      name == "imul";
        if (binary) return "|__bv, __bw| js_math(" + rhai_string_literal(name) + ", [__bv, __bw])";
        return "|__bv| js_math(" + rhai_string_literal(name) + ", [__bv])";
    }
    if (object == "Number" && is_number_function(name))
        return "|__bv| js_number_static(" + rhai_string_literal(name) + ", [__bv])";
    // One parameter again: an index handed to the callback does not reach the JSON functions as a
    // second argument.
    if (object == "JSON" && name == "stringify") return std::string("|__bv| to_json(__bv)");
    if (object == "JSON" && name == "parse") return std::string("|__bv| parse_json(__bv)");
    if (object == "Array" && name == "isArray") return std::string("|__bv| js_type_is(__bv, \"array\")");
    return std::nullopt;
}

}  // namespace domain::script::translate
