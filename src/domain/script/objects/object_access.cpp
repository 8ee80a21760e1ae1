#include "domain/script/objects/object_access.h"

#include "domain/script/js/value_access.h"

namespace domain::script::objects {

rhai::Map const* read_map(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    return v && v->kind() == rhai::Kind::Map ? &v->entries() : nullptr;
}

rhai::Map* writable_map(rhai::Value& value) {
    rhai::Value* v = &value;
    while (v->kind() == rhai::Kind::Shared) {
        if (v->cell().locked) return nullptr;
        v = &v->cell().value;
    }
    if (v->kind() != rhai::Kind::Map) return nullptr;
    v->make_unique();
    return &v->entries();
}

std::optional<rhai::Value> js_hidden_fn(rhai::Map const& map, std::string_view key) {
    rhai::Value const* entry = map.find(key);
    if (!entry) return std::nullopt;
    rhai::Value const* v = js::read_value(*entry);
    if (!v || v->kind() != rhai::Kind::Fn) return std::nullopt;
    return *v;
}

}  // namespace domain::script::objects
