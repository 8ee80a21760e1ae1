/*
 * Supplies the behaviour of a script object that overrides nothing, and wraps and unwraps host
 * objects as engine values. pm_object_value puts a handle into a custom value, host_of takes it
 * out again, and host_inspection_form builds on host_of.
 */
#include "domain/script/postman/host_object.h"

#include "domain/script/js/error.h"
#include "domain/script/js/value_access.h"

namespace domain::script::postman {

rhai::NativeResult HostObject::get(HostHandle const&, std::string_view) { return rhai::Value(); }

// Reports success although nothing is stored, so an assignment to such an object raises no error.
platform::expected<void, rhai::EvalError> HostObject::set(HostHandle const&, std::string_view, rhai::Value) {
    return {};
}

// No result at all differs from a result holding an empty value, which means that the method
// exists and ran.
std::optional<rhai::NativeResult> HostObject::call_method(rhai::CallContext&, HostHandle const&,
                                                          std::string_view, std::vector<rhai::Value>) {
    return std::nullopt;
}

std::vector<std::string> HostObject::method_names() const { return {}; }
std::vector<std::string> HostObject::keys() const { return {}; }
rhai::Value HostObject::to_json() const { return rhai::Value::map(); }

platform::expected<std::string, rhai::EvalError> HostObject::to_display() const {
    return std::string("[object Object]");
}

bool HostObject::is_callable() const { return false; }

rhai::NativeResult HostObject::call(rhai::CallContext&, std::vector<rhai::Value>) {
    return platform::unexpected(
        js::make_js_error("TypeError", std::string(type_name()) + " is not a function"));
}

std::optional<rhai::NativeResult> HostObject::construct(rhai::CallContext&, std::vector<rhai::Value>) {
    return std::nullopt;
}

std::optional<bool> HostObject::has_instance(rhai::Value const&) const { return std::nullopt; }
std::optional<std::vector<rhai::Value>> HostObject::as_array() const { return std::nullopt; }
std::optional<InspectionForm> HostObject::inspection_form() const { return std::nullopt; }

// Hands out a copy of the handle, so the caller shares ownership and the object can outlive the
// value it was read from.
HostHandle PmObject::host_of(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    if (!v) return nullptr;
    PmObject const* pm = v->custom_as<PmObject>();
    return pm ? pm->host : nullptr;
}

rhai::Value pm_object_value(HostHandle host) {
    return rhai::Value::custom(kPmObjectTypeName, std::make_shared<PmObject>(PmObject{std::move(host)}));
}

// None has two causes: the value holds no host object, or its object has no inspection form.
std::optional<InspectionForm> host_inspection_form(rhai::Value const& value) {
    HostHandle host = PmObject::host_of(value);
    if (!host) return std::nullopt;
    return host->inspection_form();
}

}  // namespace domain::script::postman
