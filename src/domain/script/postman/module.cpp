#include "domain/script/postman/module.h"

#include <array>

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/error.h"
#include "domain/script/js/ops.h"
#include "domain/script/postman/mod.h"
#include "domain/script/translate/lower.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// Globals of the old sandbox that a package never sees.
constexpr std::array<std::string_view, 18> kHiddenInPackages = {
    "tests",           "globals",      "environment",  "data",         "request",   "responseCookies",
    "responseHeaders", "responseTime", "responseCode", "responseBody", "iteration", "postman",
    "__lodash",        "CryptoJS",     "tv4",          "xml2Json",     "Backbone",  "cheerio"};

// Errors the package's own code raised while running, as opposed to parse
// errors, limits, termination and control flow, which pass unchanged.
bool raised_by_the_code(rhai::ErrorKind kind) {
    using K = rhai::ErrorKind;
    switch (kind) {
        case K::VariableNotFound:
        case K::PropertyNotFound:
        case K::IndexNotFound:
        case K::FunctionNotFound:
        case K::ModuleNotFound:
        case K::InFunctionCall:
        case K::InModule:
        case K::UnboundThis:
        case K::MismatchDataType:
        case K::MismatchOutputType:
        case K::IndexingType:
        case K::ArrayBounds:
        case K::StringBounds:
        case K::BitFieldBounds:
        case K::For:
        case K::DataRace:
        case K::NonPureMethodCallOnConstant:
        case K::AssignmentToConstant:
        case K::DotExpr:
        case K::Arithmetic:
        case K::Runtime: return true;
        default: return false;
    }
}

rhai::EvalError package_error(std::string_view name, rhai::EvalError const& error) {
    std::string text = helpers::describe_script_error(error, ScriptSyntax::postman);
    auto parts = js::split_error_text(text);
    std::string message = parts.name ? parts.message : text;
    return js::make_js_error("Error", "Error in package '" + std::string(name) + "': " + message);
}

// The first ":" stands inside the name, neither first nor last.
bool scoped_name(std::string_view name) {
    auto colon = name.find(':');
    return colon != std::string_view::npos && colon != 0 && colon != name.size() - 1;
}

}  // namespace

rhai::NativeResult PmModule::get(HostHandle const&, std::string_view name) {
    if (name == "exports") return exports_;
    if (name == "id") return Value::string(id_);
    return Value();
}

platform::expected<void, rhai::EvalError> PmModule::set(HostHandle const&, std::string_view name,
                                                        rhai::Value value) {
    if (name == "exports") exports_ = std::move(value);
    return {};
}

rhai::Value PmModule::to_json() const {
    rhai::Map map;
    map.set("id", Value::string(id_));
    map.set("exports", exports_);
    return Value::map(std::move(map));
}

std::optional<rhai::NativeResult> PmStubFunction::call_method(rhai::CallContext&, HostHandle const&,
                                                              std::string_view, std::vector<rhai::Value>) {
    return rhai::NativeResult(Value());
}

rhai::NativeResult PmStubFunction::call(rhai::CallContext&, std::vector<rhai::Value>) {
    return pm_object_value(std::make_shared<PmStubFunction>());
}

rhai::NativeResult pm_require_package(rhai::CallContext& ctx, PmSandboxState& state, rhai::Value const& pm,
                                      rhai::Value const& name_value) {
    std::string const name = js::to_js_string(name_value);
    auto const package = state.context.packages.find(name);
    if (package == state.context.packages.end())
        return platform::unexpected(js::make_js_error("Error", "Cannot find package '" + name + "'"));
    if (package->second.error)
        return platform::unexpected(js::make_js_error(
            "Error", "Error while loading package '" + name + "': " + *package->second.error));
    for (auto const& [cached, module] : state.module_cache)
        if (cached == name) return module->get(module, "exports");

    // Shared, so that `exports.x = ...` in the package fills the module's own
    // exports object, as it does in JavaScript.
    auto module = std::make_shared<PmModule>(name, Value::shared(Value::map()));
    // Cached before it runs: a package that requires itself sees its exports
    // as they stand, and a failed package is not run again.
    state.module_cache.emplace_back(name, module);
    std::string const source = package->second.source.value_or("");
    auto lowered = translate::lower_script(source, translate::LowerDialect::postman);
    // Parse errors carry no line; they stop the package as the engine's own
    // parse errors would.
    for (auto const& warning : lowered.warnings)
        if (!warning.line)
            return platform::unexpected(rhai::make_error(rhai::ErrorKind::Parsing, warning.message));

    rhai::Scope scope;
    scope.push("pm", scoped_name(name) ? Value() : pm);
    for (std::string_view hidden : kHiddenInPackages) scope.push(std::string(hidden), Value());
    Value const module_value = pm_object_value(module);
    scope.push("module_", module_value);
    scope.push("__module_obj", module_value);
    scope.push("exports", module->exports());
    auto ran = ctx.engine().eval_with_scope(scope, lowered.text);
    if (!ran) {
        if (raised_by_the_code(ran.error().kind))
            return platform::unexpected(package_error(name, ran.error()));
        return platform::unexpected(std::move(ran.error()));
    }
    return module->get(module, "exports");
}

}  // namespace domain::script::postman
