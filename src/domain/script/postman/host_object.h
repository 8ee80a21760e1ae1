// Natively implemented script objects: the `HostObject` interface with the
// defaults a concrete type inherits, and the engine custom type `PmObject`
// ("Object" in the engine) that holds one shared host object. The Postman
// sandbox and SDK objects implement the interface; the JavaScript value
// model recognises them through `PmObject::host_of`. The concrete type is
// found with RTTI (dynamic_cast) where a helper needs it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::postman {

namespace rhai = platform::rhai;

class HostObject;
using HostHandle = std::shared_ptr<HostObject>;

// How inspection shows an object that has no plain form of its own: a class
// name and its (key, value) pairs.
struct InspectionForm {
    std::string class_name;
    std::vector<std::pair<std::string, rhai::Value>> pairs;
};

// Objects are shared and used on the script thread only. `self` is the
// object's own handle, for values that refer back to it.
class HostObject {
public:
    virtual ~HostObject() = default;

    // The script-visible class name ("Response", "Url", "Object").
    virtual std::string_view type_name() const = 0;
    // Undefined for a name the object does not know.
    virtual rhai::NativeResult get(HostHandle const& self, std::string_view name);
    // Drops the value by default.
    virtual platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                          rhai::Value value);
    // None: the object has no such method.
    virtual std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                          std::string_view name,
                                                          std::vector<rhai::Value> args);
    virtual std::vector<std::string> method_names() const;
    // The own enumerable property names.
    virtual std::vector<std::string> keys() const;
    // The plain-object form; an empty object by default.
    virtual rhai::Value to_json() const;
    // The text form (String(x)); "[object Object]" by default.
    virtual platform::expected<std::string, rhai::EvalError> to_display() const;
    // Whether the object behaves as a function.
    virtual bool is_callable() const;
    // TypeError "<type name> is not a function" by default.
    virtual rhai::NativeResult call(rhai::CallContext& ctx, std::vector<rhai::Value> args);
    // None: the object cannot be constructed.
    virtual std::optional<rhai::NativeResult> construct(rhai::CallContext& ctx,
                                                        std::vector<rhai::Value> args);
    // The instanceof answer of a class-like object; none when it is no class.
    virtual std::optional<bool> has_instance(rhai::Value const& value) const;
    // The elements of an array-like object.
    virtual std::optional<std::vector<rhai::Value>> as_array() const;
    // Whether Array.isArray holds for it (an array-like object need not be one).
    virtual bool is_array() const { return false; }
    // The inspection form of objects shown by class name and pairs; none for
    // every other object.
    virtual std::optional<InspectionForm> inspection_form() const;
};

inline constexpr char kPmObjectTypeName[] = "Object";

// The engine value that holds a host object.
struct PmObject {
    HostHandle host;

    // The host object of a PmObject value, directly or in a readable shared
    // cell; null for every other value.
    static HostHandle host_of(rhai::Value const& value);
};

rhai::Value pm_object_value(HostHandle host);

// The inspection form of a value that holds a host object having one.
std::optional<InspectionForm> host_inspection_form(rhai::Value const& value);

}  // namespace domain::script::postman
