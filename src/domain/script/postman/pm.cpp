/*
 * Answers property reads and method calls on the root object by name. Reads pass the hidden-name
 * check first and then come from the member table, from method values bound to this object, or
 * from registered functions. Calls are forwarded to those functions or to the request and package
 * code, which need the run's state. Once release() has dropped members and state, member reads
 * give undefined.
 */
#include "domain/script/postman/pm.h"

#include <algorithm>

#include "domain/script/postman/members.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/module.h"
#include "domain/script/postman/send_request.h"
#include "domain/script/postman/test_runner.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// keys() reports names in this order. A name that get() answers but that is missing here, such as
// `setNextRequest`, can be read yet is not enumerated.
constexpr std::string_view kRootKeys[] = {
    "info",          "vault",   "globals",  "environment", "collectionVariables", "variables",
    "iterationData", "request", "response", "cookies",     "visualizer",          "sendRequest",
    "execution",     "require", "test",     "expect"};

// A null handle reads as undefined, which is how a response that does not exist yet appears to the
// script.
Value member(HostHandle const& handle) { return handle ? pm_object_value(handle) : Value(); }

}  // namespace

// Without a state nothing counts as hidden. The names are compared exactly, case included.
bool PmRoot::hidden(std::string_view name) const {
    if (!state_) return false;
    auto const& names = state_->context.disabled_apis;
    return std::find(names.begin(), names.end(), name) != names.end();
}

rhai::NativeResult PmRoot::get(HostHandle const& self, std::string_view name) {
    // Checked before all else, so a disabled name reads just like one that was never there.
    if (hidden(name)) return Value();
    auto const& m = members_;
    if (name == "info") return member(m.info);
    if (name == "vault") return member(m.vault);
    if (name == "globals") return member(m.globals);
    if (name == "environment") return member(m.environment);
    if (name == "collectionVariables") return member(m.collection_variables);
    if (name == "variables") return member(m.variables);
    if (name == "iterationData") return member(m.iteration_data);
    if (name == "request") return member(m.request);
    if (name == "response") return member(m.response);
    if (name == "cookies") return member(m.cookies);
    if (name == "visualizer") return member(m.visualizer);
    if (name == "execution") return member(m.execution);
    if (name == "sendRequest" || name == "setNextRequest") return pm_method_value(self, name);
    if (name == "require")
        return state_ && state_->context.package_library ? pm_method_value(self, name) : Value();
    if (name == "test") return Value::fn("pm_test");
    if (name == "expect") return Value::fn("chai_expect");
    return Value();
}

std::optional<rhai::NativeResult> PmRoot::call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                      std::string_view name, std::vector<rhai::Value> args) {
    // Resizing gives the function exactly two arguments: `pm.test("a")` is padded with an
    // undefined callback, and a third argument is dropped. `expect` below does the same with one.
    if (name == "test") {
        // The registered function holds the run's pending-test registry.
        args.resize(2);
        return ctx.call_fn("pm_test", std::move(args));
    }
    if (name == "expect") {
        args.resize(1);
        return ctx.call_fn("chai_expect", std::move(args));
    }
    if (name == "setNextRequest") {
        if (state_) set_next_request_from_value(*state_, args.empty() ? Value() : args[0]);
        return rhai::NativeResult(Value());
    }
    if (name == "sendRequest") {
        if (!state_) return rhai::NativeResult(Value());
        return pm_send_request(*state_, self, std::move(args));
    }
    // Asking get() applies the hidden-name check and the package-library setting in one place.
    // When either rules `require` out, the result is none, the same answer as for an unknown
    // method, and no package code runs.
    if (name == "require") {
        auto got = get(self, "require");
        if (!got || got->deref().is_unit() || !state_) return std::nullopt;
        return pm_require_package(ctx, *state_, pm_object_value(self), args.empty() ? Value() : args[0]);
    }
    return std::nullopt;
}

std::vector<std::string> PmRoot::method_names() const { return {"sendRequest", "require", "expect", "test"}; }

std::vector<std::string> PmRoot::keys() const {
    std::vector<std::string> out;
    for (std::string_view key : kRootKeys) {
        if (hidden(key)) continue;
        // Listed once its handle is set, while other members are listed even when they read as
        // undefined.
        if (key == "response" && !members_.response) continue;
        if (key == "require" && !(state_ && state_->context.package_library)) continue;
        out.emplace_back(key);
    }
    return out;
}

void PmRoot::release() {
    members_ = {};
    state_.reset();
}

}  // namespace domain::script::postman
