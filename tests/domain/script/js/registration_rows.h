// Registrations as the registry tests write them ("name(kinds) method
// context volatile"), and a sample value of each parameter kind so a test
// can ask an engine which entry a call would reach.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "domain/script/js/registration.h"
#include "platform/rhai/engine.h"

namespace registration_test {

namespace rhai = platform::rhai;

inline std::string kind_name(rhai::ParamType const& p) {
    if (p.any) return "any";
    switch (p.kind) {
        case rhai::Kind::String: return "string";
        case rhai::Kind::Array: return "array";
        case rhai::Kind::Map: return "map";
        case rhai::Kind::Int: return "int";
        case rhai::Kind::Float: return "float";
        case rhai::Kind::Bool: return "bool";
        case rhai::Kind::Fn: return "fn";
        case rhai::Kind::Custom: return p.custom;
        default: return "?";
    }
}

inline std::string row_text(domain::script::js::Registration const& e) {
    std::string line = e.name + "(";
    for (size_t i = 0; i < e.params.size(); ++i) line += (i ? ", " : "") + kind_name(e.params[i]);
    line += ")";
    if (e.method) line += " method";
    if (e.context) line += " context";
    if (e.is_volatile) line += " volatile";
    return line;
}

inline rhai::Value sample(rhai::ParamType const& p) {
    if (p.any) return rhai::Value::integer(1);
    switch (p.kind) {
        case rhai::Kind::String: return rhai::Value::string("s");
        case rhai::Kind::Array: return rhai::Value::array();
        case rhai::Kind::Map: return rhai::Value::map();
        case rhai::Kind::Int: return rhai::Value::integer(1);
        case rhai::Kind::Float: return rhai::Value::floating(1.5);
        case rhai::Kind::Bool: return rhai::Value::boolean(true);
        case rhai::Kind::Fn: return rhai::Value::fn("f");
        case rhai::Kind::Custom: return rhai::Value::custom(p.custom, std::make_shared<int>(0));
        default: return rhai::Value();
    }
}

// The entry a call with sample arguments of the registration's kinds reaches.
inline rhai::NativeEntry const* find_registered(rhai::Engine const& engine,
                                                domain::script::js::Registration const& e) {
    std::vector<rhai::Value> args;
    for (auto const& p : e.params) args.push_back(sample(p));
    std::vector<rhai::Value const*> ptrs;
    for (auto const& a : args) ptrs.push_back(&a);
    return engine.find_native(e.name, ptrs);
}

}  // namespace registration_test
