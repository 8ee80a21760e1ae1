// How the value model reads script values: through shared cells, with a
// cell that a caller is writing at the moment counting as opaque (it matches
// none of the kinds a function tests for), and numbers of either kind as
// doubles. Used by every operation of the JavaScript value model.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

// The value itself, or what its shared cell holds (through nested cells);
// null for a cell being written.
inline rhai::Value const* read_value(rhai::Value const& v) {
    rhai::Value const* p = &v;
    while (p->kind() == rhai::Kind::Shared) {
        if (p->cell().locked) return nullptr;
        p = &p->cell().value;
    }
    return p;
}

// The kind seen through cells; Shared stands for a cell being written.
inline rhai::Kind read_kind(rhai::Value const& v) {
    rhai::Value const* p = read_value(v);
    return p ? p->kind() : rhai::Kind::Shared;
}

inline bool is_number_kind(rhai::Kind k) { return k == rhai::Kind::Int || k == rhai::Kind::Float; }

// An integer or float value as a double; only for values of those kinds.
inline double number_of(rhai::Value const& v) {
    return v.kind() == rhai::Kind::Int ? static_cast<double>(v.as_int()) : v.as_float();
}

// The custom type name of a readable custom value; empty for anything else.
inline std::string_view custom_type_name(rhai::Value const& v) {
    rhai::Value const* p = read_value(v);
    if (!p || p->kind() != rhai::Kind::Custom) return {};
    return p->custom_obj().type_name;
}

// Whether a key is one of the object model's hidden keys.
inline bool is_hidden_key(std::string_view key) { return key.starts_with("__js_"); }

}  // namespace domain::script::js
