// Variable declarations: what each declared variable is known to hold (a
// required module, a URL parameter list, a buffer, a JSON Schema validator
// or its factory, an XML parser) goes into the bindings map; `require` of a
// module without an equivalent is reported; the pattern is then declared.
#include <algorithm>

#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

constexpr std::string_view kSupportedModules[] = {
    "url",    "ajv",    "tv4",    "uuid",   "chai",      "axios",       "lodash",
    "moment", "nanoid", "assert", "xml2js", "crypto-js", "querystring", "csv-parse/lib/sync"};

std::string_view trimmed_module(std::string_view module) {
    module = platform::text::trim(module);
    while (!module.empty() && (module.front() == '\'' || module.front() == '"')) module.remove_prefix(1);
    while (!module.empty() && (module.back() == '\'' || module.back() == '"')) module.remove_suffix(1);
    return module;
}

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

void record_binding(LowerContext& ctx, js::VariableDeclarator const& d, std::string_view name,
                    std::string& out) {
    auto const& init = *d.init;
    if (init.kind == js::Kind::call) {
        auto const& call = js::as<js::Call>(init);
        if (auto module = required_module_name(call)) {
            auto m = trimmed_module(*module);
            bool supported = std::find(std::begin(kSupportedModules), std::end(kSupportedModules), m) !=
                             std::end(kSupportedModules);
            if (!supported && !(ctx.postman && is_sandbox_module(*module))) {
                ctx.warn("unsupported require('" + std::string(*module) + "')", d.span);
                ctx.emit(out,
                         "// TODO (script): require('" + std::string(*module) + "') has no Rhai equivalent");
            }
            if (auto global = module_global_name(*module))
                ctx.bindings[std::string(name)] = std::string(*global);
            return;
        }
    }
    if (init.kind == js::Kind::new_expression) {
        auto const& n = js::as<js::Call>(init);
        auto path = member_path(n.callee);
        if (path.size() == 1) {
            if (path[0] == "URLSearchParams") {
                ctx.bindings[std::string(name)] = "URLSearchParams";
            } else if (path[0] == "Ajv") {
                bool all = !n.arguments.empty() && has_all_errors(n.arguments[0]);
                ctx.bindings[std::string(name)] = all ? "ajv_all" : "ajv";
            }
            return;
        }
        if (path.size() == 2 && path[1] == "Parser") {
            auto it = ctx.bindings.find(path[0]);
            if (path[0] == "xml2js" || (it != ctx.bindings.end() && it->second == "xml2js"))
                ctx.bindings[std::string(name)] = "xml2js_parser:" + std::string(name);
            return;
        }
    }
    auto path = member_path(&init);
    if (path.size() == 2 && path[0] == "Buffer" && path[1] == "from") {
        ctx.bindings[std::string(name)] = "Buffer";
        return;
    }
    if (init.kind == js::Kind::call && path.size() == 2 && path[1] == "compile") {
        auto const& call = js::as<js::Call>(init);
        if (call.arguments.size() != 1 || call.arguments[0]->kind == js::Kind::spread_element) return;
        auto it = ctx.bindings.find(path[0]);
        if (it == ctx.bindings.end() || !it->second.starts_with("ajv")) return;
        // The value's lowering below reads the schema again with its warnings.
        auto mark = ctx.warnings.size();
        auto schema = lower_argument(ctx, *call.arguments[0]);
        ctx.warnings.resize(mark);
        ctx.bindings[std::string(name)] =
            (it->second == "ajv_all" ? "ajv_validator_all:" : "ajv_validator:") + schema;
    }
}

std::optional<std::string> initial_value(LowerContext& ctx, js::VariableDeclarator const& d) {
    if (!d.init) return std::nullopt;
    auto const& init = *d.init;
    if (init.kind == js::Kind::call) {
        auto const& call = js::as<js::Call>(init);
        auto module = required_module_name(call);
        if (ctx.bruno && d.id->kind == js::Kind::object_pattern && module) {
            if (*module == "uuid") return std::string("#{ \"v4\": || uuid(), \"v1\": || uuid() }");
            if (*module == "nanoid") return std::string("#{ \"nanoid\": |size| nanoid_id(size) }");
        }
        auto path = member_path(call.callee);
        if (path.size() == 1 && path[0] == "require") {
            if (ctx.bruno) return std::string("()");
            if (module) {
                if (auto global = module_global_name(*module)) {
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

void lower_variable_declaration(LowerContext& ctx, js::VariableDeclaration const& declaration,
                                std::string& out) {
    NameSet already;
    auto const& stack = declaration.var_kind == js::VarKind::var_kind ? ctx.hoisted : ctx.predeclared;
    if (!stack.empty()) already = stack.back();
    for (auto const* d : declaration.declarations) {
        if (d->id->kind == js::Kind::binding_identifier && d->init)
            record_binding(ctx, *d, js::as<js::Identifier>(*d->id).name, out);
        auto value = initial_value(ctx, *d);
        destructure_binding(ctx, *d->id, std::move(value), already, out);
    }
}

}  // namespace domain::script::translate
