/*
 * Answers script property reads, writes, calls and `new` on small host objects. The info and
 * legacy tests objects keep no data of their own: they hold a weak reference to the sandbox state
 * and lock it on each access, so once the state is gone reads give unit and writes are dropped.
 * Legacy test results live in that state as an ordered list of name and value pairs. The class
 * objects hold only a kind, which picks between the Buffer code and building a blob. Methods read
 * as properties are bound values that come back through the engine's dispatch to `call_method`.
 */
#include "domain/script/postman/members.h"

#include <algorithm>
#include <mutex>

#include "domain/cookies/transfer_cookie_store.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/buffer.h"
#include "domain/script/postman/legacy.h"
#include "domain/script/postman/list.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/modules.h"
#include "domain/script/postman/url.h"
#include "platform/json/parse.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

bool contains(std::vector<std::string> const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// A listed name gives a bound method without asking whether `call_method` handles it; that is
// settled only when the value is called. Other names read as unit, not as an error.
rhai::NativeResult PmNamedObject::get(HostHandle const& self, std::string_view name) {
    if (contains(method_names_, name)) return pm_method_value(self, name);
    return Value();
}

// ---- info ----

namespace {
// The order here is the order in which `keys` and `to_json` give the properties. A property added
// to `get` must be added here too, or it can be read but not listed.
constexpr std::string_view kInfoKeys[] = {"eventName", "iteration", "iterationCount", "requestName",
                                          "requestId"};
}

rhai::NativeResult PmInfo::get(HostHandle const&, std::string_view name) {
    auto state = state_.lock();
    if (!state) return Value();
    ScriptRunState const& run = state->context.state;
    // Any kind other than `before_request` reports "test".
    if (name == "eventName")
        return Value::string(state->kind == PmScriptKind::before_request ? "prerequest" : "test");
    if (name == "iteration") return Value::integer(static_cast<std::int64_t>(run.iteration));
    if (name == "iterationCount") return Value::integer(static_cast<std::int64_t>(run.iteration_count));
    // An empty label or request id reads as unit, which also makes `keys` and `to_json` leave it
    // out.
    if (name == "requestName") return run.label.empty() ? Value() : Value::string(run.label);
    if (name == "requestId") return run.request_id.empty() ? Value() : Value::string(run.request_id);
    return Value();
}

std::vector<std::string> PmInfo::keys() const {
    std::vector<std::string> out;
    // `get` is not const, but here it only reads the state and ignores its handle, so casting
    // const away and passing a null handle both work. Code added to `get` must keep to that.
    auto* self = const_cast<PmInfo*>(this);
    for (std::string_view key : kInfoKeys) {
        auto v = self->get(nullptr, key);
        // A run with neither label nor request id lists just eventName, iteration and
        // iterationCount; with the state gone the list is empty.
        if (v && !v->is_unit()) out.emplace_back(key);
    }
    return out;
}

rhai::Value PmInfo::to_json() const {
    rhai::Map map;
    auto* self = const_cast<PmInfo*>(this);
    for (auto const& key : keys())
        if (auto v = self->get(nullptr, key)) map.set(key, std::move(*v));
    return Value::map(std::move(map));
}

// ---- legacy tests ----

rhai::NativeResult PmLegacyTests::get(HostHandle const&, std::string_view name) {
    auto state = state_.lock();
    if (!state) return Value();
    // The warning comes before the lookup, so reading a name that was never set warns as well.
    // `remove`, `keys` and `to_json` do not warn.
    warn_legacy_global(*state, "tests");
    for (auto const& [key, value] : state->legacy_tests)
        if (key == name) return value;
    return Value();
}

platform::expected<void, rhai::EvalError> PmLegacyTests::set(HostHandle const&, std::string_view name,
                                                             rhai::Value value) {
    auto state = state_.lock();
    // With the state gone the write is dropped and still counts as success, so the script does not
    // fail.
    if (!state) return {};
    warn_legacy_global(*state, "tests");
    // A name assigned again keeps its place and is recorded once.
    for (auto& [key, held] : state->legacy_tests)
        if (key == name) {
            held = std::move(value);
            return {};
        }
    state->legacy_tests.emplace_back(std::string(name), std::move(value));
    return {};
}

// Other names give nullopt, which `call_host_method` turns into a TypeError.
std::optional<rhai::NativeResult> PmLegacyTests::call_method(rhai::CallContext&, HostHandle const&,
                                                             std::string_view name,
                                                             std::vector<rhai::Value> args) {
    if (name != "remove") return std::nullopt;
    if (auto state = state_.lock()) {
        std::string const key = js::to_js_string(args.empty() ? Value() : args[0]);
        std::erase_if(state->legacy_tests, [&](auto const& entry) { return entry.first == key; });
    }
    // The answer is true even when no entry had the name or the state is gone.
    return rhai::NativeResult(Value::boolean(true));
}

std::vector<std::string> PmLegacyTests::keys() const {
    std::vector<std::string> out;
    if (auto state = state_.lock())
        for (auto const& [name, value] : state->legacy_tests) out.push_back(name);
    return out;
}

rhai::Value PmLegacyTests::to_json() const {
    rhai::Map map;
    if (auto state = state_.lock())
        for (auto const& [name, value] : state->legacy_tests) map.set(name, value);
    return Value::map(std::move(map));
}

// ---- atob / btoa ----

rhai::NativeResult PmFunction::call(rhai::CallContext& ctx, std::vector<rhai::Value> args) {
    // Without an argument the text "undefined" is converted, as a JavaScript call would do, so
    // `btoa()` encodes those nine characters. Arguments after the first are ignored.
    std::string text = args.empty() ? std::string("undefined") : js::to_js_string(args[0]);
    // The conversion is left to the engine's own functions, looked up by name at call time. Any
    // name but "atob" encodes.
    return ctx.call_fn(name_ == "atob" ? "base64_decode" : "base64_encode", {Value::string(std::move(text))});
}

platform::expected<std::string, rhai::EvalError> PmFunction::to_display() const {
    return "function " + name_ + "() { [native code] }";
}

// ---- class objects ----

std::string_view PmNativeClass::type_name() const {
    switch (kind_) {
        case PmClassKind::blob: return "Blob";
        case PmClassKind::file: return "File";
        default: return "Buffer";
    }
}

// Blob and File need `new`, while Buffer builds the same result with or without it, through the
// same `from_args` call as in `construct`.
rhai::NativeResult PmNativeClass::call(rhai::CallContext& ctx, std::vector<rhai::Value> args) {
    if (kind_ == PmClassKind::blob || kind_ == PmClassKind::file)
        return platform::unexpected(js::make_js_error(
            "TypeError",
            "Class constructor " + std::string(type_name()) + " cannot be invoked without 'new'"));
    return PmBuffer::from_args(args, buffer_limit(ctx));
}

std::optional<rhai::NativeResult> PmNativeClass::construct(rhai::CallContext& ctx,
                                                           std::vector<rhai::Value> args) {
    // Padding to three arguments makes `args[0]` to `args[2]` valid below: `new File(parts)` reads
    // unit for the name and the options.
    if (kind_ == PmClassKind::blob || kind_ == PmClassKind::file) {
        // new Blob(parts, options) and new File(parts, name, options).
        args.resize(std::max<std::size_t>(args.size(), 3));
        auto blob = std::make_shared<PmBlob>();
        blob->size = blob_parts_length(args[0]);
        // The options stand one place later for File, because its second argument is the name.
        rhai::Value const& options = kind_ == PmClassKind::file ? args[2] : args[1];
        blob->type = blob_type_option(options).value_or("");
        if (kind_ == PmClassKind::file) {
            // Set for File only: `has_instance` tells a File from a plain Blob by whether a name
            // is present.
            blob->name = js::to_js_string(args[1]);
            rhai::Value const* o = js::read_value(options);
            // Only a map can supply the time; with other options, or no such entry, the current
            // time in milliseconds is used.
            rhai::Value const* given =
                o && o->kind() == rhai::Kind::Map ? o->entries().find("lastModified") : nullptr;
            blob->last_modified =
                given ? *given : rhai::Value::integer(static_cast<std::int64_t>(cookies::system_now_ms()));
        }
        return rhai::NativeResult(pm_object_value(std::move(blob)));
    }
    return PmBuffer::from_args(args, buffer_limit(ctx));
}

// nullopt means the value holds no host object and this class has no answer; false means a host
// object of another kind.
std::optional<bool> PmNativeClass::has_instance(rhai::Value const& value) const {
    if (kind_ == PmClassKind::blob || kind_ == PmClassKind::file) {
        auto host = PmObject::host_of(value);
        if (!host) return std::nullopt;
        auto blob = std::dynamic_pointer_cast<PmBlob>(host);
        // A File counts as a Blob too, but a Blob without a name is not a File.
        return blob && (kind_ == PmClassKind::blob || blob->name.has_value());
    }
    if (!PmObject::host_of(value)) return std::nullopt;
    return PmBuffer::bytes_of(value).has_value();
}

rhai::NativeResult PmNativeClass::get(HostHandle const& self, std::string_view name) {
    // `slow_buffer` takes the default path here, in `method_names` and in `call_method`, although
    // calling or constructing it makes a buffer.
    if (kind_ != PmClassKind::buffer) return HostObject::get(self, name);
    if (name == "poolSize") return rhai::Value::integer(8192);
    for (auto const& s : buffer_static_names())
        if (s == name) return pm_method_value(self, name);
    return rhai::Value();
}

std::vector<std::string> PmNativeClass::method_names() const {
    if (kind_ == PmClassKind::buffer) return buffer_static_names();
    return HostObject::method_names();
}

std::optional<rhai::NativeResult> PmNativeClass::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                             std::string_view name,
                                                             std::vector<rhai::Value> args) {
    if (kind_ != PmClassKind::buffer) return std::nullopt;
    return buffer_static(ctx, name, std::move(args));
}

}  // namespace domain::script::postman
