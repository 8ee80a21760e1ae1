/*
 * Connects host objects to the script engine through native functions whose first parameter is a
 * `PmObject` value. Each dispatch function unwraps that receiver, converts the other arguments and
 * forwards to a virtual method of the host, so one table serves every host class. A method is
 * reached under its own name, if listed, or through `pm_call_method` with the name as data; both
 * ways end in `call_host_method`. The table is built once and shared between engines, so its
 * functions must take everything about a run from their arguments and call context.
 */
#include "domain/script/postman/mod.h"

#include <algorithm>
#include <string>

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"

namespace domain::script::postman {

namespace {

using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;

// Names that get direct registrations. The size is written out: adding an entry without raising it
// fails to compile, and removing one without lowering it leaves an empty name that would be
// registered too. Listing a name does not mean that every host has the method; a host without it
// answers with the TypeError of `call_host_method`.
constexpr std::array<std::string_view, 112> kMethodNames = {
    "get",
    "set",
    "has",
    "unset",
    "clear",
    "toObject",
    "toJSON",
    "replaceIn",
    "syncVariablesTo",
    "syncVariablesFrom",
    "count",
    "variables",
    "add",
    "append",
    "assimilate",
    "all",
    "each",
    "eachParent",
    "filter",
    "find",
    "idx",
    "indexOf",
    "insert",
    "insertAfter",
    "map",
    "one",
    "populate",
    "prepend",
    "reduce",
    "remove",
    "repopulate",
    "upsert",
    "contentSize",
    "getHost",
    "getPath",
    "getPathWithQuery",
    "getQueryString",
    "getRemote",
    "getRaw",
    "getOAuth1BaseUrl",
    "addQueryParams",
    "removeQueryParams",
    "update",
    "addHeader",
    "removeHeader",
    "upsertHeader",
    "getHeaders",
    "forEachHeader",
    "authorizeUsing",
    "clone",
    "size",
    "isEmpty",
    "text",
    "json",
    "jsonp",
    "reason",
    "details",
    "contentInfo",
    "dataURI",
    "encoding",
    "mime",
    "sendRequest",
    "expect",
    "require",
    "test",
    "setNextRequest",
    "skipRequest",
    "runRequest",
    "jar",
    "getAll",
    "setEnvironmentVariable",
    "getEnvironmentVariable",
    "clearEnvironmentVariables",
    "clearEnvironmentVariable",
    "setGlobalVariable",
    "getGlobalVariable",
    "clearGlobalVariables",
    "clearGlobalVariable",
    "getResponseCookie",
    "getResponseHeader",
    "alloc",
    "allocUnsafe",
    "allocUnsafeSlow",
    "from",
    "isBuffer",
    "isEncoding",
    "compare",
    "byteLength",
    "equals",
    "subarray",
    "fill",
    "readUInt8",
    "concat",
    "clamp",
    "create",
    "random",
    "isVariableScope",
    "isRequest",
    "isResponse",
    "isCookieList",
    "isPropertyList",
    "isUrl",
    "isHeader",
    "isCookie",
    "isCollection",
    "isHeaderList",
    "parse",
    "unparse",
    "load",
    "validate",
    "validateResult",
    "validateMultiple",
};

ParamType object_param() { return ParamType::custom_type(kPmObjectTypeName); }

// The receiver's host object, or the error every PmObject function gives.
platform::expected<HostHandle, rhai::EvalError> receiver(Value const& value) {
    // The parameter type admits any `PmObject`, so this check covers one whose host handle is
    // null.
    if (HostHandle host = PmObject::host_of(value)) return host;
    return platform::unexpected(not_a_postman_object());
}

// Gives `extra` + 1 parameters, the object first: an `extra` of 2 means object, any, any.
std::vector<ParamType> object_then_any(std::size_t extra) {
    std::vector<ParamType> params{object_param()};
    params.resize(extra + 1, ParamType::any_value());
    return params;
}

// With `integers` set, an integer key becomes its decimal digits, so `list[3]` asks the host for
// "3". Other keys, and integers when it is not set, go through `to_plain_string`. Reads and
// `contains` set it; writes do not.
std::string host_key_text(Value const& key, bool integers) {
    Value const* v = js::read_value(key);
    if (integers && v && v->kind() == rhai::Kind::Int) return std::to_string(v->as_int());
    return js::to_plain_string(key);
}

rhai::NativeResult display_of(HostHandle const& host) {
    auto text = host->to_display();
    if (!text) return platform::unexpected(std::move(text.error()));
    return Value::string(std::move(*text));
}

void register_dispatch(rhai::Engine& engine) {
    engine.register_fn("index$get$", {object_param(), ParamType::any_value()},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           auto host = receiver(*a[0]);
                           if (!host) return platform::unexpected(std::move(host.error()));
                           return (*host)->get(*host, host_key_text(*a[1], true));
                       });
    engine.register_fn("index$set$", {object_param(), ParamType::any_value(), ParamType::any_value()},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           auto host = receiver(*a[0]);
                           if (!host) return platform::unexpected(std::move(host.error()));
                           // The host gets the content of a shared cell and not the cell, so
                           // assigning to the script variable later does not change what was
                           // stored.
                           Value value = a[2]->deref();
                           auto done = (*host)->set(*host, host_key_text(*a[1], false), std::move(value));
                           if (!done) return platform::unexpected(std::move(done.error()));
                           return Value();
                       });
    for (std::string_view name : kMethodNames) {
        // A registration fits one argument count, so each name is registered seven times, for 0 to
        // 6 arguments after the receiver: 112 names make 784 functions. Raising `kMaxMethodArgs`
        // by one adds 112 more.
        for (std::size_t k = 0; k <= kMaxMethodArgs; ++k) {
            // Capturing the view by value is enough, since it points into string literals that
            // outlive the shared table.
            engine.register_fn(std::string(name), object_then_any(k),
                               [name](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                                   auto host = receiver(*a[0]);
                                   if (!host) return platform::unexpected(std::move(host.error()));
                                   return call_host_method(ctx, *host, name, collect_call_args(a, 1));
                               });
        }
    }
    // `key in object` and hasOwnProperty: one of its properties.
    engine.register_fn("contains", {object_param(), ParamType::any_value()},
                       [](rhai::CallContext&, Args a) -> rhai::NativeResult {
                           auto host = receiver(*a[0]);
                           if (!host) return platform::unexpected(std::move(host.error()));
                           auto const key = host_key_text(*a[1], true);
                           auto keys = (*host)->keys();
                           // A listed key is present even when its value is unit, such as a legacy
                           // test assigned undefined, so the key list has to be checked before the
                           // value.
                           if (std::find(keys.begin(), keys.end(), key) != keys.end())
                               return Value::boolean(true);
                           // Catches what `keys` does not list but `get` answers, bound methods
                           // included. This runs the host's real `get`, with effects such as the
                           // legacy warning, and an error from it is passed on.
                           auto value = (*host)->get(*host, key);
                           if (!value) return platform::unexpected(std::move(value.error()));
                           Value const* held = js::read_value(*value);
                           return Value::boolean(held && !held->is_unit());
                       });
    // Reading a text property of a function value, such as a bound method taken from a host
    // object, gives unit.
    engine.register_fn("index$get$", {ParamType::of(rhai::Kind::Fn), ParamType::of(rhai::Kind::String)},
                       [](rhai::CallContext&, Args) -> rhai::NativeResult { return Value(); });
    // Without arguments the text comes from `to_display`, whose error is passed on to the script.
    for (char const* text_fn : {"to_string", "to_debug"})
        engine.register_fn(text_fn, {object_param()}, [](rhai::CallContext&, Args a) -> rhai::NativeResult {
            auto host = receiver(*a[0]);
            if (!host) return platform::unexpected(std::move(host.error()));
            return display_of(*host);
        });
    // Starts at 1 because the form without arguments is registered above. With arguments, as in
    // `buffer.toString("hex")`, the call goes to the host's own "toString" method instead of
    // `to_display`.
    for (std::size_t k = 1; k <= kMaxMethodArgs; ++k)
        engine.register_fn("to_string", object_then_any(k),
                           [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                               auto host = receiver(*a[0]);
                               if (!host) return platform::unexpected(std::move(host.error()));
                               return call_host_method(ctx, *host, "toString", collect_call_args(a, 1));
                           });
    // The arguments are receiver, method name, first argument and an optional second. A unit
    // second argument is left out, so the host sees one argument and not an explicit undefined.
    engine.register_fn("js_search", object_then_any(3),
                       [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                           auto host = receiver(*a[0]);
                           if (!host) return platform::unexpected(std::move(host.error()));
                           std::vector<Value> args{a[2]->deref()};
                           if (!a[3]->deref().is_unit()) args.push_back(a[3]->deref());
                           return call_host_method(ctx, *host, js::to_plain_string(*a[1]), std::move(args));
                       });
    // Target of the values made by `pm_method_value`. The name takes one parameter, hence `k + 1`
    // and collecting from index 2: a bound method called with two arguments arrives here with
    // four. The name is free text, so methods outside `kMethodNames` work this way too.
    for (std::size_t k = 0; k <= kMaxMethodArgs; ++k) {
        engine.register_fn("pm_call_method", object_then_any(k + 1),
                           [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                               auto host = receiver(*a[0]);
                               if (!host) return platform::unexpected(std::move(host.error()));
                               return call_host_method(ctx, *host, js::to_plain_string(*a[1]),
                                                       collect_call_args(a, 2));
                           });
    }
    // Calls the object itself, as in `atob(text)` or `Buffer(data)`, so there is no method name
    // and the arguments start at index 1.
    for (std::size_t k = 0; k <= kMaxMethodArgs; ++k) {
        engine.register_fn("pm_invoke", object_then_any(k),
                           [](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
                               auto host = receiver(*a[0]);
                               if (!host) return platform::unexpected(std::move(host.error()));
                               return (*host)->call(ctx, collect_call_args(a, 1));
                           });
    }
}

std::shared_ptr<rhai::NativeTable const> const& dispatch_table() {
    // The static local is built on first use, and C++ guarantees that only one thread builds it
    // while others wait.
    static auto const table = rhai::Engine::build_shared_natives(register_dispatch);
    return table;
}

}  // namespace

std::span<std::string_view const> pm_method_names() { return kMethodNames; }

// The type name is registered for each engine, whereas the functions come from the shared table.
// Both use `kPmObjectTypeName`, which must stay the same for the receiver parameter to match.
void register_pm_object(rhai::Engine& engine) {
    engine.register_type_with_name<PmObject>(kPmObjectTypeName);
    engine.share_natives(dispatch_table());
}

// The curried object and name come before the call's own arguments, in the order `pm_call_method`
// expects. The value holds the host handle, so a method stored in a variable still works after the
// object it was read from is out of reach.
rhai::Value pm_method_value(HostHandle const& self, std::string_view name) {
    return Value::fn("pm_call_method", {pm_object_value(self), Value::string(std::string(name))});
}

std::vector<rhai::Value> collect_call_args(std::span<rhai::Value* const> args, std::size_t first) {
    std::vector<Value> out;
    // The check keeps the unsigned subtraction from wrapping when `first` is past the end; the
    // result is then empty.
    if (first < args.size()) out.reserve(args.size() - first);
    for (std::size_t i = first; i < args.size(); ++i) out.push_back(args[i]->deref());
    return out;
}

rhai::NativeResult call_host_method(rhai::CallContext& ctx, HostHandle const& self, std::string_view name,
                                    std::vector<rhai::Value> args) {
    // Only nullopt means that there is no such method. A result that holds an error is returned as
    // it is, so a failure inside a method keeps its own message. Asking the legacy tests object
    // for "foo" gives "Object.foo is not a function", after its type name.
    if (auto result = self->call_method(ctx, self, name, std::move(args))) return std::move(*result);
    return platform::unexpected(js::make_js_error(
        "TypeError", std::string(self->type_name()) + "." + std::string(name) + " is not a function"));
}

rhai::EvalError not_a_postman_object() { return helpers::runtime_error_from_text("not a Postman object"); }

}  // namespace domain::script::postman
