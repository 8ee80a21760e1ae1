// The engine side of host objects: `register_pm_object` puts the `PmObject`
// type and its dispatch (property reads and writes, the direct method names,
// `pm_call_method`, `pm_invoke`, text forms, `js_search`) into an engine;
// the bound method value and argument collection the dispatch uses; and the
// checked cast from a value or handle to a concrete host type.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/postman/host_object.h"
#include "platform/rhai/engine.h"

namespace domain::script::postman {

// Method calls on pm objects take at most this many arguments after the
// receiver; one more matches no registration.
inline constexpr std::size_t kMaxMethodArgs = 6;

// The method names the engine resolves directly on a pm object.
std::span<std::string_view const> pm_method_names();

// Registers the dispatch. The functions hold no run state: they are built
// once per process and shared by every engine that gets them.
void register_pm_object(rhai::Engine& engine);

// `pm_call_method` with a new PmObject of `self` and the name curried.
rhai::Value pm_method_value(HostHandle const& self, std::string_view name);

// The arguments from `first` on; a shared cell gives a copy of its content.
std::vector<rhai::Value> collect_call_args(std::span<rhai::Value* const> args, std::size_t first);

// The host object's method through its `call_method`, with "no such method"
// turned into TypeError "<type>.<name> is not a function".
rhai::NativeResult call_host_method(rhai::CallContext& ctx, HostHandle const& self, std::string_view name,
                                    std::vector<rhai::Value> args);

// The runtime error of a receiver that holds no host object.
rhai::EvalError not_a_postman_object();

// The host object as its concrete type; null for another type or no host.
template <class T>
std::shared_ptr<T> as_host(HostHandle const& host) {
    return std::dynamic_pointer_cast<T>(host);
}
template <class T>
std::shared_ptr<T> as_host(rhai::Value const& value) {
    return as_host<T>(PmObject::host_of(value));
}

}  // namespace domain::script::postman
