// Variable declarations: what each declared variable is known to hold (a
// required module, a URL parameter list, a buffer, a JSON Schema validator
// or its factory, an XML parser) goes into the bindings map; `require` of a
// module without an equivalent is reported; the pattern is then declared.
#include <algorithm>

#include "domain/script/translate/chai.h"
#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

// Bare names, compared with the result of trimmed_module. A listed module is bound without a
// warning in record_binding and gets "()" from bruno_required_value.
constexpr std::string_view kSupportedModules[] = {"url",
                                                  "ajv",
                                                  "tv4",
                                                  "uuid",
                                                  "chai",
                                                  "axios",
                                                  "lodash",
                                                  "moment",
                                                  "nanoid",
                                                  "assert",
                                                  "xml2js",
                                                  "crypto-js",
                                                  "querystring",
                                                  "csv-parse/lib/sync",
                                                  "csv-parse/sync",
                                                  "atob",
                                                  "btoa"};

// Strips outer white space first and then quotes of either kind from both ends, so a module name
// passes whether or not it still has its quotes: 'chai' in quotes and plain chai both give chai.
// White space inside the quotes stays.
std::string_view trimmed_module(std::string_view module) {
    module = platform::text::trim(module);
    while (!module.empty() && (module.front() == '\'' || module.front() == '"')) module.remove_prefix(1);
    while (!module.empty() && (module.back() == '\'' || module.back() == '"')) module.remove_suffix(1);
    return module;
}

// Answers true only when the options are an object literal with `allErrors: true` spelled out.
// Options held in a variable, a spread or a computed key do not count as a yes.
bool has_all_errors(js::Node const* options) {
    if (!options || options->kind != js::Kind::object_expression) return false;
    for (auto const* p : js::as<js::ObjectExpression>(*options).properties) {
        if (p->kind != js::Kind::property) continue;
        auto const& prop = js::as<js::Property>(*p);
        if (prop.computed || prop.key->kind != js::Kind::identifier ||
            js::as<js::Identifier>(*prop.key).name != "allErrors")
            continue;
        if (prop.value->kind == js::Kind::boolean_literal && js::as<js::BooleanLiteral>(*prop.value).value)
            return true;
    }
    return false;
}

// Leans the other way from has_all_errors: what can't be read here counts as possible coercion.
// Options from a variable, a spread or a computed key give true, and so does a coerceTypes key
// whatever its value, even false. Missing options give false.
bool may_coerce(js::Node const* options) {
    if (!options) return false;
    if (options->kind != js::Kind::object_expression) return true;
    for (auto const* p : js::as<js::ObjectExpression>(*options).properties) {
        if (p->kind != js::Kind::property) return true;
        auto const& prop = js::as<js::Property>(*p);
        if (prop.computed) return true;
        if (prop.key->kind == js::Kind::identifier && js::as<js::Identifier>(*prop.key).name == "coerceTypes")
            return true;
    }
    return false;
}

}  // namespace

// Matches `new Ajv(options).compile(schema)` written as one expression, with exactly one schema
// argument and at most one options argument. Anything else gives nullopt, so callers can try it on
// any initial value.
std::optional<AjvCompile> ajv_compile_of_new(LowerContext& ctx, js::Node const& init) {
    if (init.kind != js::Kind::call) return std::nullopt;
    auto const& call = js::as<js::Call>(init);
    if (call.callee->kind != js::Kind::static_member || call.arguments.size() != 1 ||
        call.arguments[0]->kind == js::Kind::spread_element)
        return std::nullopt;
    auto const& member = js::as<js::Member>(*call.callee);
    if (js::as<js::Identifier>(*member.property).name != "compile") return std::nullopt;
    auto const* made = unparenthesized(member.object);
    if (made->kind != js::Kind::new_expression) return std::nullopt;
    auto const& n = js::as<js::Call>(*made);
    auto path = member_names(n.callee);
    if (path.size() != 1 || path[0] != "Ajv" || n.arguments.size() > 1) return std::nullopt;
    // For one declaration both record_binding and initial_value run this match. Cutting the list
    // back to this mark keeps the lowering of the arguments from adding warnings on each run.
    auto mark = ctx.warnings.size();
    AjvCompile out;
    out.schema = lower_argument(ctx, *call.arguments[0]);
    // The options become an argument of ajv_compile, so there must be some text even when the
    // script gave none; an empty Rhai map stands for that.
    out.options = n.arguments.empty() ? std::string("#{}") : lower_argument(ctx, *n.arguments[0]);
    out.all = !n.arguments.empty() && has_all_errors(n.arguments[0]);
    out.coerces = !n.arguments.empty() && may_coerce(n.arguments[0]);
    ctx.warnings.resize(mark);
    return out;
}

// Builds the Rhai call for one validation. The options are appended straight after the flag, so
// they must be empty or bring their own leading comma. With schema s, data d, all false and
// options ", o" the plain form is `ajv_validate(s, d, false, o)`.
std::string ajv_validate_text(std::string const& schema, std::string const& data, bool all,
                              std::string const& options, bool coerces) {
    std::string flag = all ? "true" : "false";
    auto is_name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    // The coerced form assigns to the data text, so that text must be a plain variable name.
    // `body` qualifies; `body.id`, `42`, `true` and `this` do not and take the plain form.
    bool variable = !data.empty() && !(data[0] >= '0' && data[0] <= '9') &&
                    std::all_of(data.begin(), data.end(), is_name_char) && data != "true" &&
                    data != "false" && data != "this";
    if (options.empty() || !coerces || !variable)
        return "ajv_validate(" + schema + ", " + data + ", " + flag + options + ")";
    // Coercion changes the data in place in JavaScript. Here the helper returns a pair instead:
    // element 1 is written back to the variable and element 0 becomes the value of the block, so
    // the whole text can stand where an expression is expected.
    return "({ let __c = ajv_validate_coerced(" + schema + ", " + data + ", " + flag + options + "); " +
           data + " = __c[1]; __c[0] })";
}

namespace {

bool is_chai_require(js::Node const* node) {
    node = unparenthesized(node);
    if (!node || node->kind != js::Kind::call) return false;
    auto module = required_module_name(js::as<js::Call>(*node));
    return module && trimmed_module(*module) == "chai";
}

// `require('chai')`, or a variable that holds it.
bool is_chai_value(LowerContext const& ctx, js::Node const* node) {
    if (is_chai_require(node)) return true;
    node = unparenthesized(node);
    if (!node || node->kind != js::Kind::identifier) return false;
    auto it = ctx.bindings.find(js::as<js::Identifier>(*node).name);
    return it != ctx.bindings.end() && it->second == "chai";
}

// `const { assert } = require('chai')` binds chai's assert by its name, so
// does the same pattern over a variable that holds chai, and
// `const { parse } = require('csv-parse/sync')` the CSV parser.
void record_pattern_bindings(LowerContext& ctx, js::VariableDeclarator const& d) {
    // Works on destructuring patterns only; a plain name goes through record_binding.
    if (!d.init || d.id->kind != js::Kind::object_pattern) return;
    auto const* init = unparenthesized(d.init);
    std::optional<std::string_view> module;
    if (init->kind == js::Kind::call) module = required_module_name(js::as<js::Call>(*init));
    if (!module && is_chai_value(ctx, init)) module = "chai";
    if (!module) return;
    auto m = trimmed_module(*module);
    std::string_view key, binding;
    if (m == "chai") {
        key = "assert";
        binding = "chai_assert";
    } else if (m == "csv-parse/sync" || m == "csv-parse/lib/sync") {
        key = "parse";
        binding = "csv_parse";
    } else {
        return;
    }
    for (auto const* p : js::as<js::ObjectPattern>(*d.id).properties) {
        if (p->computed || p->key->kind != js::Kind::identifier) continue;
        auto const* value = p->value;
        // The target must be a plain name, so a nested pattern or one with a default value is
        // passed over.
        if (value->kind != js::Kind::binding_identifier && value->kind != js::Kind::identifier) continue;
        // The binding goes under the local name while the match is on the property name: `const {
        // assert: check } = require('chai')` binds check to chai_assert.
        auto name = js::as<js::Identifier>(*value).name;
        auto const& property = js::as<js::Identifier>(*p->key).name;
        if (property == key)
            ctx.bindings[std::string(name)] = std::string(binding);
        else if (m == "chai" && property == "expect")
            note_chai_expect_name(name);
    }
}

// Tries the known kinds of initial value in turn and mostly returns at the first that fits, so the
// order of the tests matters. The caller must make sure that d has an initial value, as it is
// dereferenced at once.
void record_binding(LowerContext& ctx, js::VariableDeclarator const& d, std::string_view name,
                    std::string& out) {
    auto const& init = *d.init;
    // The name may still carry a Date binding from an earlier declaration. It goes first, or the
    // new value would be taken for a Date when none of the tests below sets another binding.
    if (auto it = ctx.bindings.find(name); it != ctx.bindings.end() && it->second == kDateValueBinding)
        ctx.bindings.erase(it);
    if (init.kind == js::Kind::call) {
        // A moment made here keeps its methods where the variable is used.
        auto mark = ctx.warnings.size();
        // The chain is flattened only to find out whether it is a moment; initial_value lowers the
        // same expression again, so the warnings from this look are dropped.
        auto chain = flatten_member_chain(ctx, init);
        ctx.warnings.resize(mark);
        resolve_module_root(ctx, chain);
        if (is_moment_chain(chain)) {
            // The binding is built from the prefix, the UTC mark if the chain is a UTC one, and
            // the Rhai name of the variable, so a later use can tell both the mode and the
            // variable to read.
            ctx.bindings[std::string(name)] = std::string(kMomentValuePrefix) +
                                              std::string(is_utc_moment_chain(chain) ? kMomentUtcMark : "") +
                                              rhai_identifier(name);
            return;
        }
    }
    if (init.kind == js::Kind::call) {
        auto const& call = js::as<js::Call>(init);
        if (auto module = required_module_name(call)) {
            auto m = trimmed_module(*module);
            bool supported = std::find(std::begin(kSupportedModules), std::end(kSupportedModules), m) !=
                             std::end(kSupportedModules);
            // In the Postman dialect a module of the sandbox passes without a warning even when it
            // is not in the list above.
            if (!supported && !(ctx.postman && is_sandbox_module(*module))) {
                ctx.warn("unsupported require('" + std::string(*module) + "')", d.span);
                ctx.emit(out,
                         "// TODO (script): require('" + std::string(*module) + "') has no Rhai equivalent");
            }
            if (auto global = module_global_name(*module))
                ctx.bindings[std::string(name)] = std::string(*global);
            else if (m == "chai") {
                ctx.bindings[std::string(name)] = "chai";
                note_chai_module_name(name);
            }
            // Returns for every require with a readable module name, including one that got no
            // binding.
            return;
        }
    }
    if (init.kind == js::Kind::new_expression) {
        auto const& n = js::as<js::Call>(init);
        auto path = member_names(n.callee);
        if (path.size() == 1) {
            // The is_declared test keeps a class that the script itself declares under the same
            // name from being taken for the built-in typed array. The Date case below does the
            // same.
            if (auto bits = typed_array_bits(n.callee); bits && !ctx.is_declared(path[0])) {
                ctx.bindings[std::string(name)] = std::string(kTypedArrayBinding) + std::to_string(*bits);
            } else if (path[0] == "URLSearchParams") {
                ctx.bindings[std::string(name)] = "URLSearchParams";
            } else if (path[0] == "Date" && !ctx.is_declared("Date")) {
                ctx.bindings[std::string(name)] = std::string(kDateValueBinding);
            } else if (path[0] == "Ajv") {
                // The variable holds the options, which the calls pass on.
                bool all = !n.arguments.empty() && has_all_errors(n.arguments[0]);
                // The part before the bar tells whether all errors are wanted, the part after it
                // names the variable with the options. `const a = new Ajv({ allErrors: true })`
                // gives "ajv_all|a" if the name needs no change for Rhai.
                ctx.bindings[std::string(name)] =
                    std::string(all ? "ajv_all" : "ajv") + "|" + rhai_identifier(name);
                if (!n.arguments.empty() && may_coerce(n.arguments[0]))
                    ctx.bindings[std::string(kAjvCoerces) + std::string(name)] = "1";
            }
            return;
        }
        if (path.size() == 2 && path[1] == "Parser") {
            auto it = ctx.bindings.find(path[0]);
            // The parser is recognised through the name xml2js itself or through any variable
            // bound to that module.
            if (path[0] == "xml2js" || (it != ctx.bindings.end() && it->second == "xml2js"))
                ctx.bindings[std::string(name)] = "xml2js_parser:" + std::string(name);
            return;
        }
    }
    if (init.kind == js::Kind::static_member &&
        js::as<js::Identifier>(*js::as<js::Member>(init).property).name == "assert" &&
        is_chai_value(ctx, js::as<js::Member>(init).object)) {
        ctx.bindings[std::string(name)] = "chai_assert";
        return;
    }
    auto path = member_names(&init);
    if (init.kind == js::Kind::static_member && path.size() == 2 && path[1] == "expect") {
        auto it = ctx.bindings.find(path[0]);
        // There is no entry in the bindings for expect; its name is noted with the chai names
        // instead, and that is how later calls find it.
        if (it != ctx.bindings.end() && it->second == "chai") note_chai_expect_name(name);
    }
    if ((path.size() == 2 && path[0] == "Buffer" && path[1] == "from") ||
        (init.kind == js::Kind::call && path.size() == 2 && path[0] == "crypto" && path[1] == "randomBytes" &&
         !ctx.is_declared("crypto"))) {
        ctx.bindings[std::string(name)] = "Buffer";
        return;
    }
    if (init.kind == js::Kind::call && path.size() == 2 && path[1] == "compile") {
        auto const& call = js::as<js::Call>(init);
        if (call.arguments.size() != 1 || call.arguments[0]->kind == js::Kind::spread_element) return;
        auto it = ctx.bindings.find(path[0]);
        // Only a variable known to hold Ajv goes on, so a compile method of some other object is
        // left to the ordinary lowering.
        if (it == ctx.bindings.end() || !it->second.starts_with("ajv")) return;
        // The value's lowering below reads the schema again with its warnings.
        auto mark = ctx.warnings.size();
        auto schema = lower_argument(ctx, *call.arguments[0]);
        ctx.warnings.resize(mark);
        auto bar = it->second.find('|');
        bool all = it->second.starts_with("ajv_all");
        // Carries what is known of the Ajv variable over to the validator. With a bound to
        // "ajv_all|a", `const v = a.compile(s)` binds v to "ajv_validator_all:" plus the schema
        // text, stores "a" as its options and copies the coercion mark. A binding without a bar
        // has no options to pass on.
        ctx.bindings[std::string(name)] = (all ? "ajv_validator_all:" : "ajv_validator:") + schema;
        if (bar != std::string::npos)
            ctx.bindings[std::string(kAjvOptionsOf) + std::string(name)] = it->second.substr(bar + 1);
        if (ctx.bindings.contains(std::string(kAjvCoerces) + std::string(path[0])))
            ctx.bindings[std::string(kAjvCoerces) + std::string(name)] = "1";
        return;
    }
    if (auto made = ajv_compile_of_new(ctx, init)) {
        ctx.bindings[std::string(name)] =
            (made->all ? "ajv_validator_all:" : "ajv_validator:") + made->schema;
        // No variable holds the options in this form, so their lowered text is stored instead of a
        // name.
        ctx.bindings[std::string(kAjvOptionsOf) + std::string(name)] = made->options;
        if (made->coerces) ctx.bindings[std::string(kAjvCoerces) + std::string(name)] = "1";
    }
}

// Gives the Rhai text of the initial value, or nullopt when the declaration has none; that differs
// from "()", which is an explicit unit value. It must run after the bindings are recorded, since
// some of its cases look names up there.
std::optional<std::string> initial_value(LowerContext& ctx, js::VariableDeclarator const& d) {
    if (!d.init) return std::nullopt;
    auto const& init = *d.init;
    if (auto made = ajv_compile_of_new(ctx, init))
        return "ajv_compile(" + made->schema + ", " + made->options + ")";
    // chai's assert is lowered where it is called.
    if (init.kind == js::Kind::static_member &&
        js::as<js::Identifier>(*js::as<js::Member>(init).property).name == "assert" &&
        is_chai_value(ctx, js::as<js::Member>(init).object))
        return std::string("()");
    // So is the expect of a variable that holds chai.
    if (init.kind == js::Kind::static_member &&
        js::as<js::Identifier>(*js::as<js::Member>(init).property).name == "expect") {
        auto path = member_names(&init);
        // A path of another length takes the end iterator, so the single test below covers both
        // that case and an unbound name.
        auto it = path.size() == 2 ? ctx.bindings.find(path[0]) : ctx.bindings.end();
        if (it != ctx.bindings.end() && it->second == "chai") return std::string("()");
    }
    if (init.kind == js::Kind::call) {
        auto const& call = js::as<js::Call>(init);
        auto module = required_module_name(call);
        if (ctx.bruno && d.id->kind == js::Kind::object_pattern && module) {
            // The pattern takes its functions out of this map by property name, so `const { v4: id
            // } = require('uuid')` finds a closure under "v4". Both versions call the same uuid().
            if (*module == "uuid") return std::string("#{ \"v4\": || uuid(), \"v1\": || uuid() }");
            if (*module == "nanoid") return std::string("#{ \"nanoid\": |size| nanoid_id(size) }");
            // chai's names are lowered where they are used.
            if (trimmed_module(*module) == "chai") return std::string("#{}");
        }
        if (ctx.bruno && module && (trimmed_module(*module) == "atob" || trimmed_module(*module) == "btoa")) {
            // The module is the function itself.
            if (auto f = global_function_closure(trimmed_module(*module))) return f;
        }
        // Covers a direct call of the name require. When the argument gives no module name, the
        // Bruno dialect yields unit here and the other dialect goes on to the ordinary lowering at
        // the end.
        auto path = member_names(call.callee);
        if (path.size() == 1 && path[0] == "require" && call.callee->kind == js::Kind::identifier) {
            // chai's functions, as the Postman sandbox's require gives them;
            // its chains are lowered where they are written.
            if (ctx.bruno && module && trimmed_module(*module) == "chai")
                return std::string(R"(#{"expect": Fn("chai_expect")})");
            if (ctx.bruno) return module ? bruno_required_value(*module) : std::string("()");
            if (module) {
                if (auto global = module_global_name(*module)) {
                    // The five globals listed get pm_library_function() as their value, other
                    // known globals get unit. A module without a global name falls through to
                    // lower_expression.
                    bool library = *global == "_" || *global == "ajv" || *global == "uuid" ||
                                   *global == "moment" || *global == "csv_parse";
                    return std::string(library ? "pm_library_function()" : "()");
                }
            }
        }
    }
    return lower_expression(ctx, init);
}

}  // namespace

// Gives one of three results: unit for a listed module, a block that throws for the two named
// below, and a js_module_unavailable call for the rest. The throw sits in the value itself, so it
// happens only when the declaration is reached, as with a require inside a function that is never
// called.
std::string bruno_required_value(std::string_view module) {
    auto m = trimmed_module(module);
    if (std::find(std::begin(kSupportedModules), std::end(kSupportedModules), m) !=
        std::end(kSupportedModules))
        return "()";
    // As the top-level check words the two the Bruno sandbox lacks.
    if (m == "cheerio" || m == "form-data")
        return "{ throw " + quote("Error: Cannot find module " + std::string(m)) + " }";
    return "js_module_unavailable(" + quote(m) + ")";
}

void lower_variable_declaration(LowerContext& ctx, js::VariableDeclaration const& declaration,
                                std::string& out) {
    static NameSet const none;
    // A var is looked up among the hoisted names and let or const among the predeclared ones. The
    // innermost set goes to destructure_binding as the names that already exist; with no open
    // scope the empty set stands in.
    auto const& stack = declaration.var_kind == js::VarKind::var_kind ? ctx.hoisted : ctx.predeclared;
    NameSet const& already = stack.empty() ? none : stack.back();
    for (auto const* d : declaration.declarations) {
        // Declarators are handled one by one, bindings before value, so a later one sees what an
        // earlier one recorded. In `const c = require('chai'), { assert } = c` the first binds c
        // to chai, and that lets the second bind assert to chai_assert.
        if (d->id->kind == js::Kind::binding_identifier && d->init)
            record_binding(ctx, *d, js::as<js::Identifier>(*d->id).name, out);
        record_pattern_bindings(ctx, *d);
        auto value = initial_value(ctx, *d);
        destructure_binding(ctx, *d->id, std::move(value), already, out);
    }
}

}  // namespace domain::script::translate
