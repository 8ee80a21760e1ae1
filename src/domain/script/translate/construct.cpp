// `new` expressions: the built-in classes scripts commonly construct become
// plain values or runtime calls; every other constructor goes to js_new.
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Shared by `builtin` and `mark_chai_objects`, so both agree on which errors are special.
// `EvalError` and `URIError` are not listed and go on to js_new.
bool is_error_constructor(std::string_view name) {
    return name == "Error" || name == "TypeError" || name == "RangeError" || name == "SyntaxError" ||
           name == "ReferenceError";
}

// Picks a form by constructor name and argument count; none means that lower_new falls back to
// js_new. Order matters where two tests overlap, as with the chai forms, which come before the
// general ones.
std::optional<std::string> builtin(LowerContext& ctx, js::Call const& call, std::string_view name,
                                   CallArgs& a) {
    auto k = a.n();
    bool declared = ctx.is_declared(name);
    // Gives the syntax node behind `a.at(0)`, for choices that depend on how the argument was
    // written. It is dereferenced without a check, so call it only where `k` is at least 1.
    auto first_node = [&]() -> js::Node const* {
        for (auto const* arg : call.arguments)
            if (arg->kind != js::Kind::spread_element) return arg;
        return nullptr;
    };
    if (name == "URL") {
        if (k == 1) return "url_parts(" + a.at(0) + ")";
        if (k >= 2) return "url_parts_with_base(" + a.at(0) + ", " + a.at(1) + ")";
        return std::nullopt;
    }
    if (name == "URLSearchParams") {
        if (k == 0) return "#{}";
        // An object literal is already a map of parameters once lowered, so it is used as it
        // stands; anything else is turned into text and parsed at run time.
        if (first_node()->kind == js::Kind::object_expression) return a.at(0);
        return "url_search_params(js_string(" + a.at(0) + "))";
    }
    // The set holds node addresses, so this finds a call only if `mark_chai_objects` saw the same
    // node before it was lowered.
    bool for_chai = ctx.chai_objects.contains(&call);
    if (name == "Map" && for_chai && !declared)
        return k == 0 ? std::string("#{__js_type: \"Map\"}")
                      : "object_assign(#{__js_type: \"Map\"}, [js_map_from(" + a.at(0) + ")])";
    if (name == "Map" || name == "Set") {
        // The undeclared ones are made by the functions that mark them as a Map or a Set.
        if (k == 0 && declared) return name == "Map" ? "#{}" : "[]";
        if (k == 0) return name == "Map" ? "js_map_from(#{})" : "js_set_from([])";
        // With arguments, a `Map` or `Set` the script declared itself is left to js_new, which
        // gets the script's own constructor.
        if (declared) return std::nullopt;
        return (name == "Map" ? "js_map_from(" : "js_set_from(") + a.at(0) + ")";
    }
    if (name == "Ajv") return k == 0 ? std::string("#{}") : a.at(0);
    if (name == "Date") {
        if (k == 0) return "now()";
        if (k == 1) {
            // `new Date(0)` becomes plain `0`, since a date is its time number. For other
            // arguments the type is not known here, so the runtime decides how to read the value.
            if (first_node()->kind == js::Kind::numeric_literal) return a.at(0);
            return "js_date_value(" + a.at(0) + ")";
        }
        // new Date(year, month, day, ...) in local time.
        return "js_date_local(" + a.array() + ")";
    }
    if (name == "Array") return "[" + a.all() + "]";
    // A typed array is an array of numbers: zeros of a length, or a copy.
    if (typed_array_bits(call.callee) && !declared && k == 1) return "js_typed_array(" + a.at(0) + ")";
    if (name == "RegExp") return "/*re*/" + (k == 0 ? std::string("\"\"") : a.at(0));
    if (name == "String") return k == 0 ? std::string("\"\"") : "js_string(" + a.at(0) + ")";
    if (name == "Boolean") return k == 0 ? std::string("false") : "js_truthy(" + a.at(0) + ")";
    if (name == "Promise" && !declared)
        return "js_promise_new(" + (k == 0 ? std::string("()") : a.at(0)) + ")";
    // Has to precede the next test, which would also match. For `TypeError` the class list is
    // ["TypeError", "Error"], while a plain `Error` lists itself once.
    if (is_error_constructor(name) && !declared && for_chai) {
        std::string classes =
            name == "Error" ? std::string("[\"Error\"]") : "[" + quote(name) + ", \"Error\"]";
        return "#{__js_type: \"Error\", __js_class: " + classes + ", name: " + quote(name) +
               ", message: " + (k == 0 ? std::string("\"\"") : "js_string(" + a.at(0) + ")") + "}";
    }
    if (is_error_constructor(name) && !declared) {
        if (k == 0) return quote(name);
        // Outside chai an error is just its text: `new TypeError("bad")` gives `("TypeError: " +
        // js_string("bad"))`. The parentheses keep the sum one operand inside a larger expression.
        return "(" + quote(std::string(name) + ": ") + " + js_string(" + a.at(0) + "))";
    }
    return std::nullopt;
}

}  // namespace

// Run this before the arguments are lowered, since `builtin` reads the marks. Only the arguments
// themselves are looked at, through parentheses; a `new Map()` inside an array literal is not
// marked.
void mark_chai_objects(LowerContext& ctx, js::NodeList arguments) {
    for (auto const* arg : arguments) {
        auto const* node = unparenthesized(arg);
        if (node->kind != js::Kind::new_expression) continue;
        auto const* callee = js::as<js::Call>(*node).callee;
        if (callee->kind != js::Kind::identifier) continue;
        auto name = js::as<js::Identifier>(*callee).name;
        if (name == "Map" || is_error_constructor(name)) ctx.chai_objects.insert(node);
    }
}

std::string lower_new(LowerContext& ctx, js::Call const& call) {
    auto path = member_names(call.callee);
    bool spread = false;
    for (auto const* arg : call.arguments)
        if (arg->kind == js::Kind::spread_element) spread = true;
    CallArgs a(ctx, call.arguments);
    // Taken after `a` is constructed, so the rollback below drops only warnings added from here
    // on.
    auto start = ctx.warnings.size();
    std::optional<std::string> text;
    if (path.size() == 1) {
        text = builtin(ctx, call, path[0], a);
    } else if (path.size() == 2 && path[1] == "Parser") {
        // Accepts the module under its own name or through a variable bound to it. The parser
        // object is reduced to its options: the first argument, or an empty map.
        auto it = ctx.bindings.find(path[0]);
        if (path[0] == "xml2js" || (it != ctx.bindings.end() && it->second == "xml2js"))
            text = a.n() == 0 ? std::string("#{}") : a.at(0);
    }
    if (text) {
        // These forms read their arguments by position.
        if (spread) {
            // The construct is reported as a whole, so warnings from the discarded text must not
            // remain in the list.
            ctx.warnings.resize(start);
            return unsupported_expression_at(ctx, call.span);
        }
        return *text;
    }
    // The callee is lowered only on this path, so a built-in name is never lowered as a variable.
    // The arguments travel as one array, which is why a spread is not turned away here.
    auto callee = lower_expression(ctx, *call.callee);
    return "js_new(" + callee + ", " + a.array() + ")";
}

}  // namespace domain::script::translate
