// Method calls `o.m(...)`: regular-expression tests, URL parameter lists,
// buffers, promises, static methods of the script's classes, call / apply /
// bind, the statics of Number, Math and Date, string and array methods, and
// the plain Rhai method call with the method rename table.
#include <algorithm>

#include "domain/script/translate/lookups.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Receivers whose own bind, call or apply must not be read as the function methods of those names.
// The comparison uses the name after bindings are applied, so a renamed import of a listed library
// is recognised too.
constexpr std::string_view kKnownGlobals[] = {
    "_",      "ajv",    "tv4",     "url",     "bru",      "req",       "res",         "uuid",
    "Math",   "JSON",   "Date",    "Array",   "moment",   "assert",    "xml2js",      "Number",
    "Object", "String", "Promise", "console", "CryptoJS", "csv_parse", "querystring",
};

// Tells the runtime how many arguments to hand a callback. (x, i) => ... gives 2, and a rest
// parameter is not counted. Anything that is not a function written in place, such as a variable,
// gives 3: element, index and array, the arguments JavaScript passes to these callbacks.
std::size_t declared_params(js::Node const* node) {
    if (!is_function_node(node)) return 3;
    std::size_t count = 0;
    for (auto const* p : js::as<js::Function>(*node).params)
        if (p->kind != js::Kind::rest_element) ++count;
    return count;
}

// A call of crypto.randomBytes gives a Buffer.
bool is_random_bytes_call(LowerContext const& ctx, js::Node const& node) {
    // Parentheses are stripped first, so (crypto.randomBytes(8)).toString("hex") is recognised as
    // well. A script that declares its own crypto is left to the ordinary rules.
    auto const* n = unparenthesized(&node);
    if (n->kind != js::Kind::call || ctx.is_declared("crypto")) return false;
    auto path = member_names(js::as<js::Call>(*n).callee);
    return path.size() == 2 && path[0] == "crypto" && path[1] == "randomBytes";
}

// `Object.prototype.hasOwnProperty` or `{}.hasOwnProperty`.
bool is_own_property_test(LowerContext const& ctx, js::Node const& node) {
    auto const* n = unparenthesized(&node);
    if (n->kind != js::Kind::static_member) return false;
    auto const& member = js::as<js::Member>(*n);
    if (js::as<js::Identifier>(*member.property).name != "hasOwnProperty") return false;
    auto const* object = unparenthesized(member.object);
    // Only an empty object literal qualifies, since a literal with properties could define a
    // hasOwnProperty of its own.
    if (object->kind == js::Kind::object_expression)
        return js::as<js::ObjectExpression>(*object).properties.empty();
    if (object->kind != js::Kind::static_member) return false;
    auto path = member_names(object);
    return path.size() == 2 && path[0] == "Object" && path[1] == "prototype" && !ctx.is_declared("Object");
}

}  // namespace

std::string lower_method_call(LowerContext& ctx, js::Call const& call, CallArgs& a,
                              std::optional<std::string> object_text) {
    // The rules below run from the specific to the general and the first match returns, so their
    // order is part of the behaviour. A rule whose argument count does not fit lets the call go on
    // to later rules, down to the plain method call at the end.
    auto const& callee = js::as<js::Member>(*call.callee);
    auto const& o = *callee.object;
    std::string_view m = js::as<js::Identifier>(*callee.property).name;
    bool in_chain = object_text.has_value();
    std::optional<std::string> obj_cache = std::move(object_text);
    // Lowers the receiver at most once and caches the text, as many rules ask for it and lowering
    // can add warnings. Inside an optional chain the cache already holds the caller's text, often
    // just __o, and the receiver node is not lowered here at all.
    auto obj = [&]() -> std::string const& {
        if (!obj_cache) obj_cache = lower_expression(ctx, o);
        return *obj_cache;
    };
    // Object.prototype.hasOwnProperty.call(o, k), as linters write o.hasOwnProperty(k).
    if (!in_chain && m == "call" && a.n() == 2 && is_own_property_test(ctx, o))
        return "(" + a.at(1) + " in " + a.at(0) + ")";
    // The receiver is lowered before the arguments, as it runs first; a
    // regular-expression literal only when it is not a test's pattern.
    if (o.kind != js::Kind::regexp_literal) obj();
    // Within an optional chain the path stays empty, so the rules that recognise a receiver by
    // name do not apply to it. A receiver can then still be found through is_random_bytes_call.
    auto path = in_chain ? PathNames{} : member_names(&o);
    std::optional<std::string> receiver;
    if (!path.empty()) {
        auto it = ctx.bindings.find(path[0]);
        // A bound variable stands for what it is bound to: if p is bound to URLSearchParams,
        // p.get("a") meets the rules for that name below and becomes url_params_get(p, "a"). An
        // unbound name stands for itself.
        receiver = it != ctx.bindings.end() ? it->second : std::string(path[0]);
    } else if (is_random_bytes_call(ctx, o)) {
        receiver = "Buffer";
    }
    auto n = [&] { return a.n(); };

    // The literal is taken apart into pattern and flags without being lowered as a value.
    // /a/i.test(s) becomes (js_string_match(s, "a", "i") != ()), true when the match gives
    // anything but unit.
    if (!in_chain && o.kind == js::Kind::regexp_literal && m == "test" && n() == 1) {
        auto const& r = js::as<js::RegExpLiteral>(o);
        return "(js_string_match(" + a.at(0) + ", " + quote(r.pattern) + ", " +
               quote(regex_literal_flags(ctx.source, o.span)) + ") != ())";
    }
    if (!in_chain && o.kind == js::Kind::regexp_literal && m == "toString" && n() == 0)
        return lower_text_operand(ctx, o);
    if (receiver == "URLSearchParams") {
        static constexpr std::pair<std::string_view, std::string_view> kOne[] = {
            {"get", "url_params_get"},
            {"getAll", "url_params_get_all"},
            {"has", "url_params_has"},
            {"delete", "url_params_delete"}};
        for (auto const& [method, fn] : kOne)
            if (m == method && n() == 1) return std::string(fn) + "(" + obj() + ", " + a.at(0) + ")";
        if (m == "set" && n() == 2) return "url_params_set(" + obj() + ", " + a.at(0) + ", " + a.at(1) + ")";
        if (m == "append" && n() == 2)
            return "url_params_append(" + obj() + ", " + a.at(0) + ", " + a.at(1) + ")";
        if (m == "toString" && n() == 0) return "form_encode(" + obj() + ")";
    }
    if (receiver == "Buffer" && m == "toString")
        return "buffer_to_string(" + obj() + ", " + (n() == 0 ? std::string("\"utf8\"") : a.at(0)) + ")";
    // These match on the method name and argument count alone, whatever the receiver is, and come
    // before the class and library rules.
    if (m == "catch" && n() == 1) return "js_promise_catch(" + obj() + ", " + a.at(0) + ")";
    if (m == "finally" && n() == 1) return "js_promise_finally(" + obj() + ", " + a.at(0) + ")";
    if (m == "then" && n() == 1) return "js_promise_then(" + obj() + ", " + a.at(0) + ")";
    if (m == "then" && n() >= 2) return "js_promise_then(" + obj() + ", " + a.at(0) + ", " + a.at(1) + ")";
    if (!in_chain && o.kind == js::Kind::identifier &&
        ctx.class_names.contains(js::as<js::Identifier>(o).name) && m != "call" && m != "apply" &&
        m != "bind") {
        // The call returns a pair: the method's result in __s[0] and the class object after the
        // call in __s[1]. The second is merged back into the class variable so that static fields
        // the method set stay visible, and the block then gives the result.
        auto c = rhai_identifier(js::as<js::Identifier>(o).name);
        return "({ let __s = js_static_call(" + c + ", " + quote(m) + ", " + a.array() + "); " + c +
               " = object_assign(" + c + ", [__s[1]]); __s[0] })";
    }
    if (!(receiver && one_of(*receiver, kKnownGlobals)) && (m == "bind" || m == "call" || m == "apply")) {
        if (m == "bind") return obj();
        if (n() >= 1) {
            // Builds the argument array without the receiver. f.call(t, 1, 2) gives [1, 2];
            // f.apply(t, xs) gives js_array_from(xs); f.apply(t) gives an empty array.
            std::string arguments = m == "call" ? "[" + a.from(1) + "]"
                                    : n() >= 2  ? "js_array_from(" + a.at(1) + ")"
                                                : std::string("[]");
            auto const* first = call.arguments[0];
            // A receiver is passed on when it is written as this or as a plain variable, since
            // js_call_with_this is called as a method on that place. With another first argument,
            // as in f.call(null, 1), the function is called through js_call without one.
            bool receiver_form =
                first->kind == js::Kind::this_expression ||
                (first->kind == js::Kind::identifier && js::as<js::Identifier>(*first).name != "undefined");
            if (receiver_form) {
                auto f = obj();
                return place_text(ctx, *first) + ".js_call_with_this(" + f + ", " + arguments + ")";
            }
            return "js_call(" + obj() + ", " + arguments + ")";
        }
    }
    if (path.size() == 1) {
        if (path[0] == "Number") {
            // A Number or Math method the runtime does not have is reported here as unsupported;
            // it must not fall through to the string and array rules, which would match it by name
            // alone.
            if (is_number_function(m)) return "js_number_static(" + quote(m) + ", " + a.array() + ")";
            return unsupported_expression_at(ctx, call.span);
        }
        if (path[0] == "Date" && m == "UTC" && n() >= 1) return "js_date_utc(" + a.array() + ")";
        if (path[0] == "Math") {
            if (is_math_function(m)) {
                if ((m == "min" || m == "max") && call.arguments.empty()) return "()";
                return "js_math(" + quote(m) + ", " + a.array() + ")";
            }
            return unsupported_expression_at(ctx, call.span);
        }
    }
    if (m == "at") return "js_at(" + obj() + ", " + (n() >= 1 ? a.at(0) : std::string("0")) + ")";
    // One runtime function serves all three, told apart by the quoted name. s.substring(2) becomes
    // js_slice(s, "substring", 2, ()), where unit marks the missing end.
    if (m == "slice" || m == "substr" || m == "substring")
        return "js_slice(" + obj() + ", " + quote(m) + ", " + (n() >= 1 ? a.at(0) : std::string("0")) + ", " +
               a.or_unit(1) + ")";
    // As a method, so that a word array receiver can grow in place.
    if (m == "concat") return obj() + ".js_concat(" + a.array() + ")";
    if (m == "charAt")
        return "js_string_char_at(" + obj() + ", " + (n() >= 1 ? a.at(0) : std::string("0")) + ")";
    if (m == "repeat") return "js_string_repeat(" + obj() + ", " + a.or_unit(0) + ")";
    if (m == "padStart")
        return "js_string_pad_start(" + obj() + ", " + a.or_unit(0) + ", " + a.or_unit(1) + ")";
    if (m == "indexOf" || m == "lastIndexOf" || m == "includes")
        return "js_search(" + obj() + ", " + quote(m) + ", " + a.or_unit(0) + ", " + a.or_unit(1) + ")";
    if (m == "replace" || m == "replaceAll")
        return "js_replace(" + obj() + ", " + a.or_unit(0) + ", " + a.or_unit(1) + ", " +
               (m == "replaceAll" ? "true" : "false") + ")";
    if (m == "toString" && !path.empty() && path[0] == "Buffer")
        return "buffer_to_string(" + obj() + ", " + (n() == 0 ? std::string("\"utf8\"") : a.at(0)) + ")";
    if (m == "match") {
        auto const& target = obj();
        if (n() == 0) return "js_string_match_or_null(" + target + ", \"\", \"\")";
        auto const* first = call.arguments[0];
        // A literal pattern is passed as text with its flags, as with test above. Any other
        // argument is lowered as a value and goes with empty flags.
        if (first->kind == js::Kind::regexp_literal) {
            a.n();  // the pattern is read by position
            return "js_string_match_or_null(" + target + ", " +
                   quote(js::as<js::RegExpLiteral>(*first).pattern) + ", " +
                   quote(regex_literal_flags(ctx.source, first->span)) + ")";
        }
        return "js_string_match_or_null(" + target + ", " + a.at(0) + ", \"\")";
    }
    if ((m == "every" || m == "findIndex" || m == "forEach") && n() >= 1) {
        std::string fn = m == "every"       ? "js_array_every"
                         : m == "findIndex" ? "js_array_find_index"
                                            : "js_array_for_each";
        // The last argument is the callback's parameter count from declared_params: xs.forEach(x
        // => f(x)) passes 1 and xs.forEach(f) passes 3.
        return fn + "(" + obj() + ", " + a.at(0) + ", " + std::to_string(declared_params(call.arguments[0])) +
               ")";
    }
    if (m == "reduce" && n() == 1) return obj() + ".js_array_reduce(" + a.at(0) + ")";
    if (m == "push") return obj() + ".js_push(" + a.array() + ")";
    if (m == "hasOwnProperty" && n() == 1) return a.at(0) + " in " + obj();
    // rhai_method_name gives the Rhai spelling where the two languages differ; a method without an
    // entry keeps its JavaScript name.
    auto name = rhai_method_name(m).value_or(m);
    // A method named by a Rhai keyword (`p.catch(a, b)`) cannot be called.
    if (!is_method_name(name)) return unsupported_expression_at(ctx, call.span);
    auto const& target = obj();
    return target + "." + std::string(name) + "(" + a.all() + ")";
}

}  // namespace domain::script::translate
