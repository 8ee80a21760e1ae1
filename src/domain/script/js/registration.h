// One registration of a native script function as the script runtime's
// registrars list them: name, parameter kinds, call style (method: the first
// argument by reference, so the function changes the caller's variable),
// whether it calls script code through the call context and whether it is
// volatile (may answer the same arguments differently). The registrars build
// these lists in their fixed order; tests read the same lists. Also the
// argument accessors their native functions share.
#pragma once

#include <cstdint>
#include <span>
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
    bool is_volatile = false;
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

// A native function's arguments by position. The engine has checked the
// kinds of typed parameters; `any` gives an argument as it came, a shared
// cell staying a cell (the value model reads through it).
namespace arg {
using Args = std::span<platform::rhai::Value* const>;
inline platform::rhai::Value const& any(Args a, size_t i) { return *a[i]; }
inline platform::rhai::Value const& value(Args a, size_t i) { return a[i]->deref(); }
inline std::string const& text(Args a, size_t i) { return a[i]->deref().text(); }
inline std::vector<platform::rhai::Value> const& list(Args a, size_t i) { return a[i]->deref().items(); }
inline platform::rhai::Map const& map(Args a, size_t i) { return a[i]->deref().entries(); }
inline std::int64_t integer(Args a, size_t i) { return a[i]->deref().as_int(); }
inline double floating(Args a, size_t i) { return a[i]->deref().as_float(); }
inline bool boolean(Args a, size_t i) { return a[i]->deref().as_bool(); }
}  // namespace arg

}  // namespace domain::script::js
