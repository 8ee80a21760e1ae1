// One registration of a native script function as the value model's
// registrars list them: name, parameter kinds, call style (method: the first
// argument by reference, so the function changes the caller's variable) and
// whether it calls script code through the call context. The registrars
// build these lists in their fixed order; tests read the same lists.
#pragma once

#include <string>
#include <vector>

#include "platform/rhai/engine.h"

namespace domain::script::js {

struct Registration {
    std::string name;
    std::vector<platform::rhai::ParamType> params;
    bool method = false;
    bool context = false;
    platform::rhai::NativeFn fn;
};

// Registers each entry in order: pure, in the engine's global namespace.
void register_all(platform::rhai::Engine& engine, std::vector<Registration> const& entries);

namespace param {
inline platform::rhai::ParamType any() { return platform::rhai::ParamType::any_value(); }
inline platform::rhai::ParamType of(platform::rhai::Kind k) { return platform::rhai::ParamType::of(k); }
inline platform::rhai::ParamType text() { return of(platform::rhai::Kind::String); }
inline platform::rhai::ParamType array() { return of(platform::rhai::Kind::Array); }
inline platform::rhai::ParamType map() { return of(platform::rhai::Kind::Map); }
inline platform::rhai::ParamType integer() { return of(platform::rhai::Kind::Int); }
inline platform::rhai::ParamType boolean() { return of(platform::rhai::Kind::Bool); }
inline platform::rhai::ParamType function() { return of(platform::rhai::Kind::Fn); }
}  // namespace param

}  // namespace domain::script::js
