// Call lowering: test calls, validators, function values, timers, super,
// chai assert, the static functions of global objects, global functions,
// script-sent requests, the Bruno objects, required modules, `require`,
// legacy sandbox libraries, and the generic call forms.
#include <algorithm>

#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

using Text = std::optional<std::string>;

// Library globals a Postman script can call directly, as in `_(list)`. If no earlier rule has
// taken such a call, lower_call_text emits pm_legacy_use with the name ahead of the call itself.
constexpr std::string_view kLegacyLibraries[] = {"_", "tv4", "cheerio", "CryptoJS", "xml2Json", "Backbone"};

// A Bruno-dialect call by name keeps the name as written; only characters
// Rhai cannot spell are mapped.
std::string function_name(std::string_view name) {
    bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    return plain ? std::string(name) : rhai_identifier(name);
}

// Gives nullopt for a name that is no timer, so the caller can try its next rule. A missing
// callback becomes `()`, a missing delay 0, and further arguments travel in an array:
// setTimeout(f, 100, x) gives js_set_timeout(f, 100, [x]), and setTimeout(f) gives
// js_set_timeout(f, 0, []).
Text timer_call(std::string_view name, CallArgs& a) {
    auto first = [&] { return a.or_unit(0); };
    auto delay = [&] { return a.n() >= 2 ? a.at(1) : std::string("0"); };
    if (name == "setTimeout") return "js_set_timeout(" + first() + ", " + delay() + ", [" + a.from(2) + "])";
    if (name == "setInterval")
        return "js_set_interval(" + first() + ", " + delay() + ", [" + a.from(2) + "])";
    if (name == "setImmediate") return "js_set_immediate(" + first() + ", [" + a.from(1) + "])";
    if (name == "clearTimeout" || name == "clearInterval" || name == "clearImmediate")
        return "js_clear_timer(" + first() + ")";
    return std::nullopt;
}

// The sandbox's crypto: random bytes as a Buffer, and a typed array filled
// in place, its element size taken from its binding or constructor.
Text crypto_call(LowerContext& ctx, js::Call const& call, std::span<std::string_view const> path,
                 CallArgs& a) {
    if (path.size() != 2 || path[0] != "crypto" || ctx.is_declared("crypto")) return std::nullopt;
    if (path[1] == "randomBytes" && a.n() == 1) return "crypto_random_bytes(" + a.at(0) + ")";
    if (path[1] != "getRandomValues" || a.n() != 1) return std::nullopt;
    auto const* target = unparenthesized(call.arguments[0]);
    // Element size in bits, as text for the emitted call. 8 stays when neither a binding nor a
    // constructor tells the size.
    std::string bits = "8";
    if (target->kind == js::Kind::identifier) {
        auto name = js::as<js::Identifier>(*target).name;
        if (auto it = ctx.bindings.find(name);
            it != ctx.bindings.end() && it->second.starts_with(kTypedArrayBinding))
            bits = it->second.substr(kTypedArrayBinding.size());
        // JavaScript fills the array in place and returns it. Here the filled value is assigned
        // back to the variable and then yielded by the block: with a 32-bit binding, `buf` gives {
        // buf = crypto_random_fill(buf, 32); buf }.
        auto const var = a.at(0);
        return "{ " + var + " = crypto_random_fill(" + var + ", " + bits + "); " + var + " }";
    }
    // An array made on the spot has no variable to write back to, so the result of the fill is
    // itself the value of the call.
    if (target->kind == js::Kind::new_expression)
        if (auto b = typed_array_bits(js::as<js::Call>(*target).callee)) bits = std::to_string(*b);
    return "crypto_random_fill(" + a.at(0) + ", " + bits + ")";
}

// Matches paths against tables and fixed forms, with n() choosing the form. nullopt covers an
// unknown method as well as an argument count without a lowering, and lower_call_text then goes on
// to its later rules. Text built from array() alone may contain spreads; text built from n() or
// at() is refused by the caller's positional check when the call has a spread.
Text static_call(LowerContext& ctx, std::span<std::string_view const> path, CallArgs& a) {
    if (path.size() == 3 && path[0] == "pm" && path[1] == "test" && ctx.postman && !ctx.is_declared("pm")) {
        if (path[2] == "skip")
            return a.n() >= 1 ? "pm_test_skip(" + a.at(0) + ")" : std::string("pm_test_skip(())");
        if (path[2] == "index" && a.n() == 0) return std::string("pm_test_index()");
        return std::nullopt;
    }
    if (path.size() != 2) return std::nullopt;
    auto object = path[0];
    auto m = path[1];
    auto n = [&] { return a.n(); };
    if (object == "Promise" && !ctx.is_declared("Promise")) {
        static constexpr std::pair<std::string_view, std::string_view> kPromise[] = {
            {"all", "js_promise_all"},         {"any", "js_promise_any"},
            {"race", "js_promise_race"},       {"allSettled", "js_promise_all_settled"},
            {"resolve", "js_promise_resolve"}, {"reject", "js_promise_reject"}};
        for (auto const& [method, fn] : kPromise)
            if (m == method) return std::string(fn) + "(" + a.all() + ")";
        return std::nullopt;
    }
    if (object == "console" && !ctx.is_declared("console")) {
        // The arguments go over as one array, which keeps spreads: console.log(...xs) gives
        // js_console("log", js_array_extend([], xs)).
        if (m == "log" || m == "warn" || m == "info" || m == "error" || m == "debug")
            return "js_console(" + quote(m) + ", " + a.array() + ")";
        if (m == "trace") return "js_console(\"log\", " + a.array() + ")";
        return std::nullopt;
    }
    if (object == "Buffer" && m == "from") {
        if (n() == 1) return "buffer_from(" + a.at(0) + ", \"utf8\")";
        if (n() >= 2) return "buffer_from(" + a.at(0) + ", " + a.at(1) + ")";
        return std::nullopt;
    }
    if (object == "Date") {
        if (m == "now" && n() == 0) return std::string("now()");
        if (m == "parse" && n() == 1) return "parse_date(js_string(" + a.at(0) + "))";
        return std::nullopt;
    }
    if (object == "JSON") {
        if (m == "stringify" && n() == 1) return "to_json(" + a.at(0) + ")";
        // With a replacer the emitted call has three arguments, and `()` fills the place of the
        // missing indent.
        if (m == "stringify" && n() == 2) return "to_json(" + a.at(0) + ", " + a.at(1) + ", ())";
        if (m == "stringify" && n() == 3) return "to_json(" + a.at(0) + ", " + a.at(1) + ", " + a.at(2) + ")";
        if (m == "parse" && n() == 1) return "parse_json(" + a.at(0) + ")";
        return std::nullopt;
    }
    if (object == "Object") {
        static constexpr std::pair<std::string_view, std::string_view> kOne[] = {
            {"keys", "js_object_keys("},
            {"values", "object_values("},
            {"entries", "object_entries("},
            {"create", "js_object_create("},
        };
        static constexpr std::pair<std::string_view, std::string_view> kIntegrity[] = {
            {"freeze", "js_object_integrity(#, \"frozen\")"},
            {"seal", "js_object_integrity(#, \"sealed\")"},
            {"preventExtensions", "js_object_integrity(#, \"extensible\")"},
            {"isFrozen", "js_object_is(#, \"frozen\")"},
            {"isSealed", "js_object_is(#, \"sealed\")"},
            {"isExtensible", "js_object_is(#, \"extensible\")"},
        };
        if (m == "create" && n() == 0) return std::string("#{}");
        for (auto const& [method, fn] : kOne)
            if (m == method && n() == 1) return std::string(fn) + a.at(0) + ")";
        for (auto const& [method, form] : kIntegrity) {
            if (m != method || n() != 1) continue;
            std::string text(form);
            // The marker is searched in the form before the argument is put in, and one
            // replacement is made, so a `#` inside the argument is left alone: Object.freeze({})
            // gives js_object_integrity(#{}, "frozen").
            text.replace(text.find('#'), 1, a.at(0));
            return text;
        }
        if (m == "assign" && n() >= 2) return "object_assign(" + a.at(0) + ", [" + a.from(1) + "])";
        // The operands change places, since Rhai writes the key first: Object.hasOwn(o, "k") gives
        // ("k" in o).
        if (m == "hasOwn" && n() == 2) return "(" + a.at(1) + " in " + a.at(0) + ")";
        return std::nullopt;
    }
    if (object == "Array") {
        if (m == "from" && n() == 1) return "js_array_from(" + a.at(0) + ")";
        if (m == "isArray" && n() == 1) return "js_type_is(" + a.at(0) + ", \"array\")";
        if (m == "of") return a.array();
        return std::nullopt;
    }
    if (object == "String" && m == "fromCharCode") return "js_string_from_char_code(" + a.array() + ")";
    if (object == "test" && ctx.bruno && !ctx.is_declared("test")) {
        if (m == "skip" && n() >= 1) return "skip_test(" + a.at(0) + ")";
        if (m == "index" && n() == 0) return std::string("test_index()");
    }
    return std::nullopt;
}

// The method of a call of chai's assert: Bruno's own `assert`, or one taken
// from `require('chai')`; empty for the direct call `assert(x, message)`.
std::optional<std::string_view> chai_assert_method(LowerContext const& ctx,
                                                   std::span<std::string_view const> path) {
    // nullopt says that the path is not chai's assert at all, which the caller must keep apart
    // from the empty view of a direct call. The longest accepted path has three names, as in
    // chai.assert.equal.
    if (path.empty() || path.size() > 3) return std::nullopt;
    auto it = ctx.bindings.find(path[0]);
    auto bound = it == ctx.bindings.end() ? std::string_view{} : std::string_view(it->second);
    // Index at which a method name would stand: 1 after `assert`, 2 after `chai.assert`. So
    // assert.equal gives "equal" from path[1], while chai.assert ends there and gives the empty
    // view.
    std::size_t at = 1;
    if (bound == "chai") {
        if (path.size() < 2 || path[1] != "assert") return std::nullopt;
        at = 2;
    } else if (bound != "chai_assert" &&
               !(ctx.bruno && path[0] == "assert" && !ctx.is_declared("assert") && bound.empty())) {
        return std::nullopt;
    }
    if (path.size() > at + 1) return std::nullopt;
    return path.size() == at ? std::string_view{} : path[at];
}

// Most forms are chosen by argument count first, then by name. A plain callee name that the script
// declares and that has no binding was already turned into js_call by lower_call_text, so it
// doesn't reach these rules.
Text global_call(LowerContext& ctx, std::string_view name, CallArgs& a) {
    auto n = [&] { return a.n(); };
    if (n() == 1) {
        if (name == "atob") return "base64_decode(js_string(" + a.at(0) + "))";
        if (name == "btoa") return "base64_encode(js_string(" + a.at(0) + "))";
        // JavaScript's own escapes, not the form encoding: a space is %20
        // and "+" stays "+".
        if (name == "encodeURIComponent") return "js_encode_uri_component(js_string(" + a.at(0) + "))";
        if (name == "decodeURIComponent") return "js_decode_uri_component(js_string(" + a.at(0) + "))";
        // The global functions read their argument as a number first, as
        // Number.isNaN and Number.isFinite do not.
        if (name == "isNaN" || name == "isFinite")
            return "js_number_static(" + quote(name) + ", [js_number(" + a.at(0) + ")])";
        if (name == "parseInt") return "js_parse_int(" + a.at(0) + ", ())";
        if (name == "parseFloat") return "js_parse_float(" + a.at(0) + ")";
        if (name == "String") return "js_string(" + a.at(0) + ")";
        if (name == "Number") return "js_number(" + a.at(0) + ")";
        if (name == "Boolean") return "js_truthy(" + a.at(0) + ")";
        if (name == "structuredClone") return a.at(0);
        if (name == "xml2Json" && !ctx.is_declared("xml2Json"))
            return legacy_use_wrap(ctx, "xml2Json",
                                   "xml_to_json(" + a.at(0) + ", #{explicitArray: false, trim: true})");
    }
    if (n() == 0) {
        // What these conversions give in JavaScript without an argument: NaN for the two parsers,
        // then an empty string, zero and false. The zero is written 0.0 because a bare 0 would be
        // an integer in Rhai.
        if (name == "parseInt" || name == "parseFloat") return std::string("js_number_constant(\"NaN\")");
        if (name == "String") return std::string("\"\"");
        if (name == "Number") return std::string("0.0");
        if (name == "Boolean") return std::string("false");
        if (name == "Date") return std::string("format_date(now(), \"%Y-%m-%dT%H:%M:%S%.3fZ\")");
    }
    if (name == "parseInt" && n() >= 2) return "js_parse_int(" + a.at(0) + ", " + a.at(1) + ")";
    return std::nullopt;
}

// Bruno's sendRequest rejects, or calls back with an error, for an
// answer outside 200-299.
std::string lower_bru_send_request(LowerContext& ctx, js::Call const& call, CallArgs& a) {
    if (a.n() != 1 && a.n() != 2) return lower_unsupported_expression(ctx, call);
    auto const& r = a.at(0);
    // Text that opens with a double quote is taken as a URL and wrapped in a request map: "u"
    // gives #{ url: "u" }. Other text, such as a variable's name, is passed as it stands.
    auto request = r.starts_with('"') ? "#{ url: " + r + " }" : r;
    return "js_bru_send_request(" + request + ", " + (a.n() == 2 ? a.at(1) : std::string("()")) + ")";
}

// Uses the innermost class on class_name_stack, or `()` outside a class. Arguments go over through
// array(), so spreads work and the caller needs no positional check. super.greet(1) turns into
// js_super_call with that class, "greet" and [1]; a computed super[name]() gives nullopt.
Text super_call(LowerContext& ctx, js::Call const& call, CallArgs& a) {
    auto const* callee = call.callee;
    std::string cls = ctx.class_name_stack.empty() ? std::string("()") : ctx.class_name_stack.back();
    if (callee->kind == js::Kind::super_expression)
        return this_reference(ctx) + ".js_super_init(" + cls + ", " + a.array() + ")";
    if (callee->kind == js::Kind::static_member &&
        js::as<js::Member>(*callee).object->kind == js::Kind::super_expression)
        return this_reference(ctx) + ".js_super_call(" + cls + ", " +
               quote(js::as<js::Identifier>(*js::as<js::Member>(*callee).property).name) + ", " + a.array() +
               ")";
    return std::nullopt;
}

// Reached when the module rules in lower_call_text didn't take the call. The dialect decides the
// text, and only a string literal can be resolved: require(name) with a variable gives `()`.
std::string require_call(LowerContext& ctx, js::Call const& call) {
    // Bruno's atob and btoa modules are the functions themselves.
    if (ctx.bruno && !call.arguments.empty() && call.arguments[0]->kind == js::Kind::string_literal) {
        auto module = js::as<js::StringLiteral>(*call.arguments[0]).value;
        if (module == "atob" || module == "btoa")
            if (auto f = global_function_closure(module)) return *f;
    }
    if (ctx.postman && !call.arguments.empty() && call.arguments[0]->kind == js::Kind::string_literal) {
        auto module = js::as<js::StringLiteral>(*call.arguments[0]).value;
        // A module that stands for no sandbox global is left to the runtime by name. For one that
        // does, the globals listed below give pm_library_function() and the rest `()`.
        auto global = module_global_name(module);
        if (!global) return "pm_require_module(" + quote(module) + ")";
        if (*global == "_" || *global == "ajv" || *global == "uuid" || *global == "moment" ||
            *global == "csv_parse")
            return "pm_library_function()";
        return "()";
    }
    if (ctx.bruno && !call.arguments.empty() && call.arguments[0]->kind == js::Kind::string_literal)
        return bruno_required_value(js::as<js::StringLiteral>(*call.arguments[0]).value);
    return "()";
}

}  // namespace

CallArgs::CallArgs(LowerContext& ctx, js::NodeList arguments, bool regex_form)
    : ctx_(ctx), arguments_(arguments), regex_form_(regex_form) {
    for (auto const* arg : arguments)
        if (arg->kind == js::Kind::spread_element) spread_ = true;
}

// Runs once and fills two forms. texts_ has the ordinary arguments by position; array_ has the
// whole list as one Rhai expression. For f(a, ...b, c) texts_ is {a, c} and array_ is
// js_array_push(js_array_extend(js_array_push([], a), b), c); without a spread, array_ is a plain
// literal such as [a, b].
void CallArgs::lower() {
    if (lowered_) return;
    lowered_ = true;
    array_ = spread_ ? "[]" : "";
    texts_.reserve(arguments_.size());
    for (auto const* arg : arguments_) {
        if (arg->kind == js::Kind::spread_element) {
            array_ = "js_array_extend(" + array_ + ", " +
                     lower_argument(ctx_, *js::as<js::Argument>(*arg).argument) + ")";
            continue;
        }
        auto text = lower_argument(ctx_, *arg, regex_form_);
        // Has to come before the move below, after which `text` can no longer be relied on.
        if (spread_) array_ = "js_array_push(" + array_ + ", " + text + ")";
        texts_.push_back(std::move(text));
    }
    if (!spread_) {
        std::size_t size = 2;
        for (auto const& t : texts_) size += t.size() + 2;
        array_.reserve(size);
        array_ += '[';
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (i) array_ += ", ";
            array_ += texts_[i];
        }
        array_ += ']';
    }
}

// Spreads are left out, so f(...xs) counts 0 although more values may arrive at run time. That is
// why asking marks the arguments as read: a form chosen by this count may be the wrong one once
// there is a spread.
std::size_t CallArgs::n() {
    read_ = true;
    std::size_t count = 0;
    for (auto const* arg : arguments_)
        if (arg->kind != js::Kind::spread_element) ++count;
    return count;
}

// Throws std::out_of_range past the last ordinary argument, so callers check the count first. With
// a spread ahead of it, index i is not the JavaScript position.
std::string const& CallArgs::at(std::size_t i) {
    read_ = true;
    lower();
    return texts_.at(i);
}

std::string CallArgs::or_unit(std::size_t i) {
    read_ = true;
    lower();
    return i < texts_.size() ? texts_[i] : std::string("()");
}

std::string CallArgs::all() {
    read_ = true;
    lower();
    return join_args(texts_);
}

// Empty past the end, so "[" + from(2) + "]" becomes []. The early return also keeps subspan
// within its range, as a larger offset would be undefined behaviour.
std::string CallArgs::from(std::size_t k) {
    read_ = true;
    lower();
    if (k >= texts_.size()) return {};
    return join_args(std::span<std::string const>(texts_).subspan(k));
}

std::vector<std::string> const& CallArgs::texts() {
    read_ = true;
    lower();
    return texts_;
}

// Doesn't mark the arguments as read: spreads sit at their right place in this form, so a lowering
// built on it alone passes the positional check in lower_call_text.
std::string const& CallArgs::array() {
    lower();
    return array_;
}

std::string lower_elements(LowerContext& ctx, js::NodeList arguments) {
    return CallArgs(ctx, arguments).array();
}

std::string regex_literal_flags(std::string_view source, js::Span span) {
    auto snippet = construct_snippet(source, span);
    // Flags can't contain a slash, so the last one closes the literal even when the pattern has
    // its own: /a\/b/gi gives "gi".
    auto slash = snippet.rfind('/');
    return slash == std::string::npos ? std::string{} : snippet.substr(slash + 1);
}

// Asking has a side effect: the name is recorded in queried_postman_globals, also when the answer
// is no. Names the script declares are turned away before that.
bool is_sandbox_global(LowerContext& ctx, std::string_view name) {
    if (!ctx.postman || ctx.is_declared(name)) return false;
    ctx.queried_postman_globals.emplace(name);
    return ctx.known_postman_globals.contains(name) && !is_sandbox_reserved_name(name);
}

// Flattens the callee and puts the call itself at the end as a call link with its lowered
// arguments: a.b.c(1) gives a, b and the call c(1). Spreads aren't kept; dropped_spread tells of
// them, and a caller that uses the chain must refuse the call when it is set.
MemberChain call_chain(LowerContext& ctx, js::Call const& call) {
    std::vector<std::string> args;
    args.reserve(call.arguments.size());
    bool spread = false;
    for (auto const* arg : call.arguments) {
        if (arg->kind == js::Kind::spread_element)
            spread = true;
        else
            args.push_back(lower_argument(ctx, *arg));
    }
    MemberChain chain = flatten_member_chain(ctx, *call.callee);
    chain.dropped_spread = chain.dropped_spread || spread;
    // A bare name stays as the root and the call follows as a link without a name, so m(1) gives
    // `m` and a nameless call.
    if (chain.links.size() == 1 && !chain.links[0].call) {
        chain.links.push_back({true, "", std::move(args)});
        return chain;
    }
    if (!chain.links.empty() && chain.links[0].call) {
        // A reference into the links, so it isn't read again after the insert below, which may
        // move them.
        auto const& first = chain.links[0].name;
        auto it = ctx.bindings.find(first);
        if (first == "moment" || it != ctx.bindings.end()) {
            std::string r = it != ctx.bindings.end() ? it->second : std::string("moment");
            // A call at the root gets a module link put in front: with `m` bound to moment,
            // m(d).format() starts with the links moment and moment(d). For other bindings the
            // called name is kept behind the bound text.
            if (r == "moment") chain.links[0].name = "moment";
            chain.links.insert(chain.links.begin(), ChainLink{false, r, {}});
        }
    }
    std::string method = "call";
    if (!chain.links.empty()) {
        method = chain.links.back().name;
        chain.links.pop_back();
    }
    chain.links.push_back({true, std::move(method), std::move(args)});
    return chain;
}

// Walks array and object literals with an explicit stack and notes the nodes known to be dates. In
// {at: new Date(), list: [d]} the constructor node is marked, and so is `d` when it is bound as a
// date value. Calls and other expressions are not entered.
void mark_json_dates(LowerContext& ctx, js::Node const* root) {
    std::vector<js::Node const*> pending{root};
    while (!pending.empty()) {
        auto const* node = pending.back() ? unparenthesized(pending.back()) : nullptr;
        pending.pop_back();
        if (!node) continue;
        switch (node->kind) {
            case js::Kind::new_expression: {
                auto const* callee = js::as<js::Call>(*node).callee;
                if (callee->kind == js::Kind::identifier && js::as<js::Identifier>(*callee).name == "Date" &&
                    !ctx.is_declared("Date"))
                    ctx.json_dates.insert(node);
                break;
            }
            case js::Kind::identifier: {
                auto it = ctx.bindings.find(js::as<js::Identifier>(*node).name);
                if (it != ctx.bindings.end() && it->second == kDateValueBinding) ctx.json_dates.insert(node);
                break;
            }
            case js::Kind::array_expression:
                for (auto const* e : js::as<js::ArrayNode>(*node).elements) pending.push_back(e);
                break;
            case js::Kind::object_expression:
                for (auto const* p : js::as<js::ObjectExpression>(*node).properties)
                    if (p->kind == js::Kind::property) pending.push_back(js::as<js::Property>(*p).value);
                break;
            default: break;
        }
    }
}

namespace {

std::string lower_call_text(LowerContext& ctx, js::Call const& call);

}  // namespace

std::string lower_call(LowerContext& ctx, js::Call const& call) {
    auto text = lower_call_text(ctx, call);
    if (ctx.statement_call == &call) return text;
    // _.set(o, ...) and the other mutators change o and return it; unset
    // returns true.
    if (auto target = lodash_mutator_target(ctx, call)) {
        // back() needs a path with at least one name, which relies on lodash_mutator_target giving
        // a target just for calls made by name. In y = _.set(o, "a", 1) the text becomes { o =
        // ...; o }, so `o` keeps the change and the block still has a value.
        bool unset = member_names(call.callee).back() == "unset";
        return "{ " + *target + " = " + text + "; " + (unset ? std::string("true") : *target) + " }";
    }
    return text;
}

namespace {

// An ordered list of rules in which the first match wins. Narrow rules for known names come before
// the general ones at the end, so moving a rule changes which calls it sees. The two chain rules
// lower arguments on trial and put the warnings back when they give up.
std::string lower_call_text(LowerContext& ctx, js::Call const& call) {
    auto path = member_names(call.callee);
    auto const* callee = call.callee;
    bool spread = std::any_of(call.arguments.begin(), call.arguments.end(),
                              [](js::Node const* a) { return a->kind == js::Kind::spread_element; });
    auto start = ctx.warnings.size();
    auto unsupported = [&] {
        ctx.warnings.resize(start);
        return unsupported_expression_at(ctx, call.span);
    };
    // Last check for a rule that looked at arguments by index or count. A spread shifts indexes,
    // so the text is given up if such a read took place; setTimeout(...xs) is refused here.
    // forget_reads comes before a rule is tried, or a read by an earlier rule that didn't match
    // would count against it.
    auto positional = [&](std::string text, CallArgs& args) {
        if (spread && args.read()) return unsupported();
        return text;
    };

    // Comes first because the dates have to be marked before the argument is lowered.
    if (path.size() == 2 && path[0] == "JSON" && path[1] == "stringify" && !call.arguments.empty() &&
        !ctx.is_declared("JSON"))
        mark_json_dates(ctx, call.arguments[0]);
    if (auto text = lower_test_call(ctx, call)) return *text;

    CallArgs a(ctx, call.arguments);
    auto declared = [&](std::string_view name) { return ctx.is_declared(name); };

    // `new Ajv(o).compile(s)` checks the schema; calling what it gives validates.
    if (auto made = ajv_compile_of_new(ctx, call))
        return "ajv_compile(" + made->schema + ", " + made->options + ")";
    // The same compile called at once, as in new Ajv(o).compile(s)(data): the callee is itself a
    // call, and the one argument is the data.
    if (call.callee->kind == js::Kind::call && call.arguments.size() == 1 && !spread)
        if (auto made = ajv_compile_of_new(ctx, *call.callee))
            return ajv_validate_text(made->schema, a.at(0), made->all, ", " + made->options, made->coerces);

    if (path.size() == 1) {
        // A variable holding a compiled validator is bound to a prefix followed by the schema
        // text. Options and coercion are kept under separate keys made from the variable's name.
        auto it = ctx.bindings.find(path[0]);
        if (it != ctx.bindings.end()) {
            for (std::string_view prefix : {"ajv_validator_all:", "ajv_validator:"}) {
                if (!it->second.starts_with(prefix)) continue;
                a.forget_reads();
                if (a.n() < 1) break;
                auto schema = it->second.substr(prefix.size());
                bool all = prefix == "ajv_validator_all:";
                auto options = ctx.bindings.find(std::string(kAjvOptionsOf) + std::string(path[0]));
                std::string with = options == ctx.bindings.end() ? std::string() : ", " + options->second;
                bool coerces = ctx.bindings.contains(std::string(kAjvCoerces) + std::string(path[0]));
                return positional(ajv_validate_text(schema, a.at(0), all, with, coerces), a);
            }
        }
    }
    // ajv.validate on an instance whose options may coerce: the data gets
    // the converted value back.
    if (path.size() == 2 && path[1] == "validate" && !spread &&
        ctx.bindings.contains(std::string(kAjvCoerces) + std::string(path[0]))) {
        // The binding has the options after a bar: `ajv_all|OPTS` gives OPTS and sets the flag for
        // `ajv_all`.
        auto it = ctx.bindings.find(path[0]);
        auto bar = it == ctx.bindings.end() ? std::string::npos : it->second.find('|');
        if (bar != std::string::npos && it->second.starts_with("ajv") && a.n() >= 2)
            return ajv_validate_text(a.at(0), a.at(1), it->second.starts_with("ajv_all"),
                                     ", " + it->second.substr(bar + 1), true);
        a.forget_reads();
    }
    // The script's own functions and known sandbox globals win over the built-in names below: a
    // declared parseInt is called through js_call. Names with a binding go on, because later rules
    // look the binding up.
    if (callee->kind == js::Kind::identifier) {
        auto name = js::as<js::Identifier>(*callee).name;
        if ((declared(name) || is_sandbox_global(ctx, name)) && !ctx.bindings.contains(name))
            return "js_call(" + rhai_identifier(name) + ", " + a.array() + ")";
    }
    if (path.size() == 1 && !declared(path[0])) {
        a.forget_reads();
        if (auto text = timer_call(path[0], a)) return positional(*text, a);
    }
    if (auto text = super_call(ctx, call, a)) return *text;
    if (auto method = chai_assert_method(ctx, path)) {
        if (*method != "throws" && *method != "throw" && *method != "Throw")
            mark_chai_objects(ctx, call.arguments);
        // A fresh list, since this rule asks for the regex form of the arguments;
        // lower_chai_assert unwraps it with regex_marker_value.
        CallArgs marked(ctx, call.arguments, true);
        if (auto text = lower_chai_assert(*method, marked.texts())) return positional(*text, marked);
        // A name chai doesn't have becomes a throw at run time, as calling a missing method does
        // in JavaScript. A known name without a lowering, or with an unexpected argument count,
        // goes on to the general rules.
        if (!is_chai_assert_name(*method))
            return "{ throw " +
                   rhai_string_literal("TypeError: assert." + std::string(*method) + " is not a function") +
                   " }";
    }
    a.forget_reads();
    if (auto text = crypto_call(ctx, call, path, a)) return positional(*text, a);
    a.forget_reads();
    if (auto text = static_call(ctx, path, a)) return positional(*text, a);
    // Has to come before global_call, whose String form would wrap the regex literal in js_string.
    if (path.size() == 1 && path[0] == "String" && call.arguments.size() == 1 &&
        unparenthesized(call.arguments[0])->kind == js::Kind::regexp_literal)
        return lower_text_operand(ctx, *call.arguments[0]);
    if (path.size() == 1) {
        a.forget_reads();
        if (auto text = global_call(ctx, path[0], a)) return positional(*text, a);
    }
    if (ctx.bruno && path.size() == 2 && path[0] == "bru" && path[1] == "sendRequest") {
        a.forget_reads();
        return positional(lower_bru_send_request(ctx, call, a), a);
    }
    if (ctx.bruno && !path.empty() && (path[0] == "bru" || path[0] == "req" || path[0] == "res") &&
        !declared(path[0]) &&
        !(path.size() == 3 && path[0] == "bru" && path[1] == "sendRequest" &&
          (path[2] == "then" || path[2] == "catch" || path[2] == "finally"))) {
        auto mark = ctx.warnings.size();
        auto chain = call_chain(ctx, call);
        auto text = lower_bru_chain(chain.links, true);
        if (!text) {
            ctx.warnings.resize(mark);
            return lower_unsupported_expression(ctx, call);
        }
        // When accessor_call_matches holds, the text isn't used: its warnings are undone and the
        // later rules lower the call anew.
        if (accessor_call_matches(chain.links, chain.links.size(), *text, true)) {
            ctx.warnings.resize(mark);
        } else {
            if (chain.dropped_spread) return unsupported();
            return *text;
        }
    }
    // A Buffer of random bytes, as text.
    if (callee->kind == js::Kind::static_member && !ctx.is_declared("crypto")) {
        auto const& member = js::as<js::Member>(*callee);
        auto const* inner = unparenthesized(member.object);
        if (js::as<js::Identifier>(*member.property).name == "toString" && inner->kind == js::Kind::call &&
            member_path(js::as<js::Call>(*inner).callee) ==
                std::vector<std::string_view>{"crypto", "randomBytes"}) {
            a.forget_reads();
            return positional("buffer_to_string(" + lower_expression(ctx, *inner) + ", " +
                                  (a.n() == 0 ? std::string("\"utf8\"") : a.at(0)) + ")",
                              a);
        }
    }
    {
        // A trial: building the chain lowers the arguments, so warnings are cut back to this mark
        // if no module function fits.
        auto mark = ctx.warnings.size();
        auto chain = call_chain(ctx, call);
        resolve_module_root(ctx, chain);
        if (auto text = lower_module_call(chain)) {
            // In a Postman script a declared name without a binding is the script's own variable,
            // even if it is spelt like a library, so the module text is thrown away.
            bool refused =
                ctx.postman && !path.empty() && declared(path[0]) && !ctx.bindings.contains(path[0]);
            if (!refused) {
                if (chain.dropped_spread) return unsupported();
                return legacy_use_wrap(ctx, path.empty() ? std::string_view{} : path[0], std::move(*text));
            }
        }
        ctx.warnings.resize(mark);
    }
    if (path.size() == 1 && path[0] == "require" && callee->kind == js::Kind::identifier &&
        !declared("require") && !is_sandbox_global(ctx, "require")) {
        if (spread) return unsupported();
        return require_call(ctx, call);
    }
    if (ctx.postman && path.size() == 1 && one_of(path[0], kLegacyLibraries) && !declared(path[0])) {
        auto f = lower_expression(ctx, *callee);
        return "({ pm_legacy_use(" + quote(path[0]) + "); js_call(" + f + ", " + a.array() + ") })";
    }
    if (callee->kind == js::Kind::static_member) {
        a.forget_reads();
        auto text = lower_method_call(ctx, call, a);
        return positional(std::move(text), a);
    }
    if (callee->kind == js::Kind::identifier) {
        auto name = js::as<js::Identifier>(*callee).name;
        // Postman leaves the name to the runtime and passes an array, so spreads work. Otherwise a
        // direct call with positional arguments is emitted, where a spread has to be refused.
        if (ctx.postman) return "js_call_global(" + quote(name) + ", " + a.array() + ")";
        a.forget_reads();
        return positional(function_name(name) + "(" + a.all() + ")", a);
    }
    // Takes callees that are neither a plain name nor a static member, such as the result of
    // another call: the callee's value is computed and called with the array.
    auto f = lower_expression(ctx, *callee);
    return "js_call(" + f + ", " + a.array() + ")";
}

}  // namespace

}  // namespace domain::script::translate
