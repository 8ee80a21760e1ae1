// Classes and instances at run time. A class is an engine map written by the
// class lowering, with hidden keys (`__js_name`, `__js_parent` (a parent
// class, the name of a built-in error class, or unit), `__js_ctor`,
// `__js_fields`, `__js_proto`) and its static members as ordinary keys; an
// instance is a map holding copies of its classes' prototype members,
// `__js_class` (its class names) and its fields. These functions give them
// `new`, calls with and without `this`, `super(...)`, `super.m(...)` and
// static calls, with the errors a JavaScript engine raises.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::objects {

namespace rhai = platform::rhai;

// The most ancestors a class chain follows; a longer or looping chain ends
// there, and construction that would go deeper fails.
inline constexpr int kMaxAncestors = 64;

// A map (or readable shared map) with both `__js_name` and `__js_proto`.
bool js_is_class(rhai::Value const& value);

// The class, then its parent while that is a map, and so on: at most the
// class and 64 ancestors.
std::vector<rhai::Value> js_class_chain(rhai::Value const& class_value);

// Runs the class's field initialisers and constructor on `this`.
platform::expected<void, rhai::EvalError> js_construct_class(rhai::CallContext& ctx,
                                                             rhai::Value const& class_value,
                                                             rhai::Value& this_value,
                                                             std::vector<rhai::Value> const& args);
// Constructs the part of `this` that belongs to a parent class, or, for the
// name of a built-in error class, sets `message` and (unless set) `name`.
platform::expected<void, rhai::EvalError> js_construct_parent(rhai::CallContext& ctx,
                                                              rhai::Value const& parent,
                                                              rhai::Value& this_value,
                                                              std::vector<rhai::Value> const& args);

// The registered functions.
rhai::Map js_class(rhai::Map definition);
rhai::NativeResult js_new(rhai::CallContext& ctx, rhai::Value const& constructor,
                          std::vector<rhai::Value> args);
rhai::NativeResult js_call(rhai::CallContext& ctx, rhai::Value const& callee, std::vector<rhai::Value> args);
rhai::NativeResult js_call_with_this(rhai::CallContext& ctx, rhai::Value& this_value,
                                     rhai::Value const& callee, std::vector<rhai::Value> args);
rhai::NativeResult js_super_init(rhai::CallContext& ctx, rhai::Value& this_value,
                                 rhai::Value const& class_value, std::vector<rhai::Value> args);
rhai::NativeResult js_super_call(rhai::CallContext& ctx, rhai::Value& this_value,
                                 rhai::Value const& class_value, std::string const& name,
                                 std::vector<rhai::Value> args);
// [result, the static members the method changed or added].
rhai::NativeResult js_static_call(rhai::CallContext& ctx, rhai::Value const& class_value,
                                  std::string const& name, std::vector<rhai::Value> args);

}  // namespace domain::script::objects
