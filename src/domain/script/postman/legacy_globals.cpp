/*
 * Builds the old-style global variables of a script and answers reads, writes and calls on them.
 * install_legacy_globals pushes them into the scope, many as PmLegacyGlobal objects that either
 * hold a property list or forward to another host object. The environment and globals objects are
 * copies filled on first use; PmLegacyInterface holds the same two objects, so its setters change
 * both the real scope and the copy the script sees. Uses are reported to warn_legacy_global, which
 * limits the warnings to one per name.
 */
#include "domain/script/postman/legacy_globals.h"

#include <algorithm>

#include "domain/script/js/convert.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/cryptowords.h"
#include "domain/script/postman/execution.h"
#include "domain/script/postman/legacy.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/module.h"
#include "domain/script/postman/pm.h"
#include "domain/script/postman/request.h"
#include "domain/script/postman/response.h"
#include "domain/script/postman/url.h"
#include "domain/script/postman/variables.h"
#include "platform/ascii.h"

namespace domain::script::postman {

namespace {

using rhai::Value;
using Props = PmLegacyGlobal::Props;

// Replaces the value in place when the key exists, so keys stay unique and an entry keeps its
// position. The comparison is exact, including case.
void put(Props& props, std::string_view key, Value value) {
    for (auto& [name, held] : props)
        if (name == key) {
            held = std::move(value);
            return;
        }
    props.emplace_back(std::string(key), std::move(value));
}

// A failed property read gives an empty key instead of an error.
std::string key_text(Value const& member) {
    auto key = js_get_property(member, "key");
    return key ? js::to_js_string(*key) : std::string();
}

// Flattens the request into a plain map of the old shape. A member that is not a PmRequest gives
// an empty map, and an empty id or label becomes an empty value, not an empty string.
Value legacy_request(PmSandboxState const& state, HostHandle const& member) {
    auto request = as_host<PmRequest>(member);
    if (!request) return Value::map();
    auto const& run = state.context.state;
    rhai::Map map;
    map.set("id", run.request_id.empty() ? Value() : Value::string(run.request_id));
    map.set("name", run.label.empty() ? Value() : Value::string(run.label));
    map.set("description", Value());
    map.set("headers", request->headers->to_object({Value::boolean(true), Value::boolean(false),
                                                    Value::boolean(true), Value::boolean(true)}));
    map.set("method", Value::string(js::to_js_string(request->method)));
    auto url = as_host<PmUrl>(request->url);
    map.set("url", Value::string(url ? url->to_string(false) : std::string()));
    rhai::Map data;
    Value raw_data;
    bool raw = false;
    if (auto body = as_host<PmRequestBody>(request->body); body && !body->is_empty()) {
        bool has_mode = false;
        // The mode is read only if the body has that property. Otherwise the text stays empty,
        // matches neither branch below, and data ends up as an empty map.
        for (auto const& [key, value] : body->properties) has_mode = has_mode || key == "mode";
        std::string const mode = has_mode ? js::to_js_string(body->entry("mode")) : std::string();
        if (mode == "formdata" || mode == "urlencoded") {
            if (auto list = as_host<PmPropertyList>(body->entry(mode)))
                for (auto const& m : list->members) {
                    // Disabled fields are left out; a member whose disabled property cannot be
                    // read counts as enabled.
                    if (js::is_js_truthy(js_get_property(m, "disabled").value_or(Value()))) continue;
                    js::map_push_value(data, key_text(m), js_get_property(m, "value").value_or(Value()));
                }
        } else if (mode == "raw") {
            raw = true;
            raw_data = body->entry("raw");
        }
    }
    // A raw body is passed on as its own value, while the other modes give a map. A urlencoded
    // body with the field a=1 gives a map with the key a; a mode handled by neither branch gives
    // an empty map.
    map.set("data", raw ? raw_data : Value::map(std::move(data)));
    return Value::map(std::move(map));
}

// A header name as servers write it ("content-type" is "Content-Type"),
// since the response keeps its names in lower case and old scripts look them
// up as written.
std::string written_header_name(std::string name) {
    bool start = true;
    for (char& c : name) {
        // Only ASCII letters at the start or after a hyphen are raised, and nothing is lowered:
        // "x-request-id" becomes "X-Request-Id" and "etag" becomes "Etag".
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        start = c == '-';
    }
    return name;
}

// Goes through put, so a header that occurs twice yields one entry, with the position of the first
// and the value of the last. Disabled headers are skipped.
Props response_headers(PmResponse const& response) {
    Props props;
    for (auto const& m : response.headers->members) {
        if (js::is_js_truthy(js_get_property(m, "disabled").value_or(Value()))) continue;
        put(props, written_header_name(key_text(m)), js_get_property(m, "value").value_or(Value()));
    }
    return props;
}

// A value that is not a map gives an empty list. Map keys are already unique, so entries are
// appended without the search that put makes.
Props props_of_map(Value const& value) {
    Props props;
    if (Value const* v = js::read_value(value); v && v->kind() == rhai::Kind::Map)
        for (auto const& [key, entry] : v->entries().items()) props.emplace_back(key, entry);
    return props;
}

// The methods offered with or without a response; getResponseCookie and getResponseHeader are
// tested apart because they need one. call_method derives the scope and the operation from parts
// of these names, and a name that fits none of its tests ends in unset, so a new entry needs its
// own branch there.
constexpr std::string_view kInterfaceMethods[] = {
    "setEnvironmentVariable",   "getEnvironmentVariable", "clearEnvironmentVariables",
    "clearEnvironmentVariable", "setGlobalVariable",      "getGlobalVariable",
    "clearGlobalVariables",     "clearGlobalVariable",    "setNextRequest"};

// What the old setters store: false as its text, other falsy values as they
// are, everything else as its text.
Value legacy_value(Value const& value) {
    Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Bool && !v->as_bool()) return Value::string("false");
    // Together with the line above, false gives "false", 0 stays 0, an empty string stays empty,
    // and 5 becomes "5".
    if (!js::is_js_truthy(value)) return value;
    return Value::string(js::to_js_string(value));
}

// Calls a method on a scope and turns both a missing scope and an unknown method into an empty
// value. An error from the method itself is passed on.
rhai::NativeResult scope_call(rhai::CallContext& ctx, HostHandle const& scope, std::string_view method,
                              std::vector<Value> args) {
    if (!scope) return Value();
    auto r = scope->call_method(ctx, scope, method, std::move(args));
    return r ? std::move(*r) : rhai::NativeResult(Value());
}

}  // namespace

// The root is held weakly, so once it is gone the members come back in their default state, and
// callers have to test the handles they use.
PmRootMembers PmLegacyInterface::members() const {
    auto root = root_.lock();
    return root ? root->members() : PmRootMembers{};
}

rhai::NativeResult PmLegacyInterface::get(HostHandle const& self, std::string_view name) {
    // A mere read is reported too, under the dotted name: reading setNextRequest is noted as
    // "postman.setNextRequest", the key used in the replacement table.
    if (auto state = state_.lock()) warn_legacy_global(*state, "postman." + std::string(name));
    if (name == "__execution") {
        rhai::Map map;
        map.set("cookies", members().cookies ? pm_object_value(members().cookies) : Value());
        return Value::map(std::move(map));
    }
    for (std::string_view method : kInterfaceMethods)
        if (method == name) return pm_method_value(self, name);
    // Without a response these two names read as an empty value, just like a name the object does
    // not know.
    if ((name == "getResponseCookie" || name == "getResponseHeader") && has_response())
        return pm_method_value(self, name);
    return Value();
}

std::vector<std::string> PmLegacyInterface::method_names() const {
    return {std::begin(kInterfaceMethods), std::end(kInterfaceMethods)};
}

std::optional<rhai::NativeResult> PmLegacyInterface::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                                 std::string_view name,
                                                                 std::vector<rhai::Value> args) {
    bool const response_method = name == "getResponseCookie" || name == "getResponseHeader";
    bool const known = std::find(std::begin(kInterfaceMethods), std::end(kInterfaceMethods), name) !=
                       std::end(kInterfaceMethods);
    // An unknown method gives no result at all, while a known one on a sandbox already torn down
    // gives an empty value. The test comes before the warning, so unknown calls are not reported
    // from here.
    if (!known && !(response_method && has_response())) return std::nullopt;
    auto state = state_.lock();
    if (!state) return rhai::NativeResult(Value());
    warn_legacy_global(*state, "postman." + std::string(name));
    // Pads the list to at least two entries, so that args[0] and args[1] exist below even when the
    // script passes fewer. Extra arguments are kept but not used.
    args.resize(std::max<std::size_t>(args.size(), 2));
    Value const key = args[0];
    if (name == "setNextRequest") {
        set_next_request_from_value(*state, key);
        return rhai::NativeResult(Value());
    }
    // Both response methods must be handled before the general "get" test further down, which
    // would otherwise take them for reads of a variable.
    if (name == "getResponseCookie") {
        if (!members().cookies) return rhai::NativeResult(Value());
        return scope_call(ctx, members().cookies, "one", {Value::string(js::to_js_string(key))});
    }
    if (name == "getResponseHeader") {
        auto response = as_host<PmResponse>(members().response);
        if (!response) return rhai::NativeResult(Value());
        auto one = scope_call(ctx, response->headers, "one", {key});
        // A failed header lookup is turned into an empty value here, whereas the cookie branch
        // above passes its error on.
        if (!one) return rhai::NativeResult(Value());
        return rhai::NativeResult(js_get_property(*one, "value").value_or(Value()));
    }
    // Read from the sandbox's own members, so a hidden pm.environment or
    // pm.globals still works here.
    bool const environment = name.find("Environment") != std::string_view::npos;
    // Held in a local because scope is a reference into it and must stay valid for the calls
    // below.
    auto const current = members();
    HostHandle const& scope = environment ? current.environment : current.globals;
    // The snapshot is the object the script sees as environment or globals. It is changed along
    // with the scope so that a script reading environment.x after a setter call finds the new
    // value.
    auto& snapshot = environment ? environment_ : globals_;
    if (name.starts_with("set")) {
        // For setEnvironmentVariable("n", 5) the name selects the environment, the value becomes
        // the text "5", and that text goes into both snapshot and scope. The snapshot takes a copy
        // first, since v is moved into the scope call afterwards.
        Value v = legacy_value(args[1]);
        if (snapshot) put(snapshot->props(), js::to_js_string(key), v);
        return scope_call(ctx, scope, "set", {key, std::move(v)});
    }
    if (name.starts_with("get")) return scope_call(ctx, scope, "get", {key});
    // The plural names clear the whole scope; the singular ones do not end in "Variables" and fall
    // through to unset.
    if (name.ends_with("Variables")) {
        // props() fills the copy before it is emptied, which uses up the fill function, so a later
        // read cannot bring the old variables back.
        if (snapshot) snapshot->props().clear();
        return scope_call(ctx, scope, "clear", {});
    }
    // An empty or missing key leaves the snapshot alone, as its text form could match a real
    // entry. The scope still receives the key as given.
    if (snapshot && js::is_js_truthy(key)) {
        std::string const text = js::to_js_string(key);
        std::erase_if(snapshot->props(), [&](auto const& entry) { return entry.first == text; });
    }
    return scope_call(ctx, scope, "unset", {key});
}

// Builds a stand-alone library object with the few properties it needs. Names other than _ and
// CryptoJS start with an empty list and get their behaviour from the name tests in get,
// call_method and call.
std::shared_ptr<PmLegacyGlobal> PmLegacyGlobal::library(SharedPmState const& state, std::string_view name,
                                                        bool callable) {
    Props props;
    if (name == "_") props.emplace_back("VERSION", Value::string("3.10.2"));
    if (name == "CryptoJS") {
        rhai::Map lib;
        lib.set("WordArray", pm_object_value(std::make_shared<PmWordArrayClass>()));
        props.emplace_back("lib", Value::map(std::move(lib)));
        for (char const* cipher : {"AES", "DES", "TripleDES"})
            props.emplace_back(cipher, cipher_member_object());
    }
    return std::make_shared<PmLegacyGlobal>(state, name, callable, std::move(props));
}

PmLegacyGlobal::Props& PmLegacyGlobal::props() const {
    // The fill function is taken out before it runs, so it runs at most once and what it captured
    // is released afterwards. Writers also come through here, so a change made before the first
    // read lands on the filled list and is not overwritten by it.
    if (fill_) props_ = std::exchange(fill_, nullptr)();
    return props_;
}

// May be called on each access, because warn_legacy_global keeps track of the names already
// reported.
void PmLegacyGlobal::warn() const {
    if (auto state = state_.lock()) warn_legacy_global(*state, name_);
}

rhai::NativeResult PmLegacyGlobal::get(HostHandle const& self, std::string_view key) {
    warn();
    if (forward) return forward->get(forward, key);
    // Exact matches come first, so a property that a script stored under a name such as load or
    // validate hides the built-in method tested further down.
    for (auto const& [name, value] : props())
        if (name == key) return value;
    // Header names are not case-sensitive, whatever case a script writes.
    if (name_ == "responseHeaders")
        for (auto const& [name, value] : props())
            if (platform::ascii::equals_ignoring_case(name, key)) return value;
    if ((name_ == "cheerio" && key == "load") ||
        (name_ == "tv4" && (key == "validate" || key == "validateResult" || key == "validateMultiple")))
        return pm_method_value(self, key);
    return Value();
}

platform::expected<void, rhai::EvalError> PmLegacyGlobal::set(HostHandle const&, std::string_view key,
                                                              rhai::Value value) {
    warn();
    if (forward) return forward->set(forward, key, std::move(value));
    // The write stays in this object's own list: assigning environment.x does not reach the real
    // environment, unlike postman.setEnvironmentVariable.
    put(props(), key, std::move(value));
    return {};
}

std::optional<rhai::NativeResult> PmLegacyGlobal::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                              std::string_view method,
                                                              std::vector<rhai::Value> args) {
    // Removes a property and returns its old value, or an empty value if there is none. Callable
    // and forwarding objects skip this branch, and it returns before warn(), so a removal alone
    // writes no warning.
    if (!forward && method == "remove" && !callable_) {
        std::string const key = js::to_js_string(args.empty() ? Value() : args[0]);
        for (auto it = props().begin(); it != props().end(); ++it)
            if (it->first == key) {
                // Moved out before the erase, which invalidates the iterator.
                Value removed = std::move(it->second);
                props().erase(it);
                return rhai::NativeResult(std::move(removed));
            }
        return rhai::NativeResult(Value());
    }
    warn();
    if (forward) return forward->call_method(ctx, forward, method, std::move(args));
    // The only built-in method answered here; for other names no result is returned, which tells
    // the caller that the method does not exist.
    if (name_ == "cheerio" && method == "load")
        return rhai::NativeResult(pm_object_value(std::make_shared<PmStubFunction>()));
    return std::nullopt;
}

// Listing keys, like the conversions below, does not call warn(), so inspecting an object writes
// no warning. It does trigger the fill of a lazy copy.
std::vector<std::string> PmLegacyGlobal::keys() const {
    if (forward) return forward->keys();
    std::vector<std::string> out;
    for (auto const& [name, value] : props()) out.push_back(name);
    return out;
}

rhai::Value PmLegacyGlobal::to_json() const {
    if (forward) return forward->to_json();
    rhai::Map map;
    for (auto const& [name, value] : props()) map.set(name, value);
    return Value::map(std::move(map));
}

platform::expected<std::string, rhai::EvalError> PmLegacyGlobal::to_display() const {
    if (forward) return forward->to_display();
    return std::string("[object Object]");
}

std::optional<std::vector<rhai::Value>> PmLegacyGlobal::as_array() const {
    if (forward) return forward->as_array();
    return std::nullopt;
}

// Selects by name: cheerio gives a stub function whatever it is passed, and xml2Json converts its
// first argument. Any other object returns the first argument unchanged, so _(list) gives list,
// and a call without arguments gives an empty value.
rhai::NativeResult PmLegacyGlobal::call(rhai::CallContext& ctx, std::vector<rhai::Value> args) {
    warn();
    if (name_ == "cheerio") return pm_object_value(std::make_shared<PmStubFunction>());
    Value first = args.empty() ? Value() : args[0];
    if (name_ == "xml2Json") {
        rhai::Map options;
        options.set("explicitArray", Value::boolean(false));
        options.set("trim", Value::boolean(true));
        // The conversion is an engine function called by name, so it must be registered in the
        // engine that runs the script. Its error is returned to the script as it is.
        auto r = ctx.call_fn("xml_to_json", {std::move(first), Value::map(std::move(options))});
        if (!r) return r;
        return Value(r->deref());
    }
    return first;
}

void install_legacy_globals(SharedPmState const& state, std::shared_ptr<PmRoot> const& pm, rhai::Scope& scope,
                            bool enabled) {
    // Set before the early return, because warn_legacy_global reads this flag and must stay silent
    // when the legacy globals are off.
    state->legacy = enabled;
    if (!enabled || !pm) return;
    auto const& members = pm->members();
    auto add = [&](std::string_view name, Value value) {
        // A name already in the scope is kept, so a variable put there earlier wins over the
        // legacy global.
        if (!scope.contains(std::string(name))) scope.push(std::string(name), std::move(value));
    };
    auto legacy = [&](std::string_view name, Props props) {
        return pm_object_value(std::make_shared<PmLegacyGlobal>(state, name, false, std::move(props)));
    };
    // Copies of the scopes as the script starts, made when it first reads
    // them: every variable of a large environment is not copied into every
    // script that never looks.
    auto scope_copy = [&](std::string_view name, HostHandle const& member) {
        auto scope = as_host<PmVariableScope>(member);
        // Marks how many changes the scope has recorded at this moment. If that is 3 and the
        // script then sets a variable, a first read of environment still asks for the state as of
        // 3, so the late copy does not show the new change. The closure shares ownership of the
        // scope until the copy is made.
        std::size_t const seen = scope ? scope->changes_recorded() : 0;
        return std::make_shared<PmLegacyGlobal>(
            state, name, [scope, seen] { return scope ? scope->visible_variables_as_of(seen) : Props{}; });
    };
    // These two objects are kept in variables because they are used twice: as script globals and
    // in PmLegacyInterface, whose setters must change the very objects the script reads.
    auto globals = scope_copy("globals", members.globals);
    auto environment = scope_copy("environment", members.environment);
    add("tests", pm_object_value(std::make_shared<PmLegacyTests>(state)));
    add("globals", pm_object_value(globals));
    add("environment", pm_object_value(environment));
    Props data;
    // A run without iteration data still gets a data object, only an empty one. Row values are
    // stored as strings.
    if (auto const& row = state->context.state.iteration_data)
        for (auto const& [name, text] : *row) data.emplace_back(name, Value::string(text));
    add("data", legacy("data", std::move(data)));
    // Built now and not on first read, so a later change of the method through pm.request does not
    // show in request.method.
    add("request", legacy("request", props_of_map(legacy_request(*state, members.request))));
    // The response globals exist only when there is a response; without one, these names are not
    // added to the scope.
    if (auto response = as_host<PmResponse>(members.response)) {
        if (members.cookies)
            add("responseCookies",
                pm_object_value(std::make_shared<PmLegacyGlobal>(state, "responseCookies", members.cookies)));
        add("responseHeaders", legacy("responseHeaders", response_headers(*response)));
        // Response time and body are added as plain values, as is the iteration number below, so
        // there is no PmLegacyGlobal behind them that could warn.
        add("responseTime", response->response_time);
        add("responseCode", legacy("responseCode", props_of_map(response->details())));
        add("responseBody", response->text());
    }
    add("iteration", Value::integer(static_cast<std::int64_t>(state->context.state.iteration)));
    add("postman", pm_object_value(std::make_shared<PmLegacyInterface>(state, pm, environment, globals)));
    // The variable is called __lodash, but the object carries the name _, which selects its
    // VERSION property and is the name shown in the warning.
    add("__lodash", pm_object_value(PmLegacyGlobal::library(state, "_", true)));
    add("CryptoJS", pm_object_value(PmLegacyGlobal::library(state, "CryptoJS", false)));
    add("tv4", pm_object_value(PmLegacyGlobal::library(state, "tv4", false)));
    // Marked callable because the conversion happens in call(); the libraries marked false are
    // used through their members.
    add("xml2Json", pm_object_value(PmLegacyGlobal::library(state, "xml2Json", true)));
    add("Backbone", pm_object_value(PmLegacyGlobal::library(state, "Backbone", false)));
    add("cheerio", pm_object_value(PmLegacyGlobal::library(state, "cheerio", true)));
}

}  // namespace domain::script::postman
