// Registration shorthands the standard packages share: parameter lists from
// kinds, plain functions, functions that change their receiver in place
// (refused on constants) and functions that are also property getters.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/rhai/engine.h"

namespace platform::rhai::reg {

inline std::vector<ParamType> params(std::initializer_list<Kind> kinds) {
    std::vector<ParamType> ps;
    ps.reserve(kinds.size());
    for (Kind k : kinds) ps.push_back(ParamType::of(k));
    return ps;
}

inline void add(Engine& e, char const* name, std::initializer_list<Kind> kinds, NativeFn fn) {
    e.register_fn(name, params(kinds), std::move(fn));
}

inline void add_in_place(Engine& e, char const* name, std::initializer_list<Kind> kinds, NativeFn fn) {
    e.register_fn(name, params(kinds), std::move(fn), true, false);
}

// A function and its property form.
inline void add_with_property(Engine& e, char const* name, Kind kind, NativeFn fn) {
    e.register_fn(name, params({kind}), fn);
    e.register_fn(std::string("get$") + name, params({kind}), std::move(fn));
}

// The same with parameter types given whole (any-value parameters too).
struct Reg {
    Engine& e;
    void fn(char const* name, std::vector<ParamType> ps, NativeFn f) const {
        e.register_fn(name, std::move(ps), std::move(f));
    }
    void mut(char const* name, std::vector<ParamType> ps, NativeFn f) const {
        e.register_fn(name, std::move(ps), std::move(f), true, false);
    }
};

}  // namespace platform::rhai::reg
