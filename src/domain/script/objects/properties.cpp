#include "domain/script/objects/properties.h"

#include <cstdint>

#include "domain/script/js/callbacks.h"
#include "domain/script/js/error.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/lookups.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/host_object.h"
#include "platform/rhai/format.h"

namespace domain::script::objects {

namespace {

rhai::Value index_texts(size_t count) {
    std::vector<rhai::Value> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(rhai::Value::string(std::to_string(i)));
    return rhai::Value::array(std::move(out));
}

// Constructors are values by their name, so `o.constructor === Object` holds
// for a plain object; a class instance keeps undefined, as it has no name
// value to match its class.
rhai::Value inherited_constructor(rhai::Map const& m) {
    if (m.contains("__js_class")) return rhai::Value();
    if (m.contains("__js_proto")) return rhai::Value::string("Function");
    if (rhai::Value const* type = m.find("__js_type")) return rhai::Value::string(js::to_plain_string(*type));
    return rhai::Value::string("Object");
}

}  // namespace

rhai::NativeResult js_property_get(rhai::CallContext& ctx, rhai::Value const& value,
                                   std::string const& name) {
    if (rhai::Map const* m = read_map(value)) {
        if (auto getter = js_hidden_fn(*m, "__js_get_" + name)) {
            // A shared object's copy is one more reference to it, so what the
            // getter does to `this` stays; a plain map's copy keeps nothing.
            rhai::Value self = value;
            return js::call_js_function_with_this(ctx, *getter, &self, {});
        }
        rhai::Value const* own = m->find(name);
        if (!own && name == "constructor") return inherited_constructor(*m);
        return own ? *own : rhai::Value();
    }
    if (name == "length") return ctx.call_fn("js_length", {value});
    if (name == "constructor" && js::read_kind(value) == rhai::Kind::Array)
        return rhai::Value::string("Array");
    auto got = ctx.call_fn("get$" + name, {value});
    if (!got) return rhai::Value();
    return got;
}

rhai::NativeResult js_set(rhai::CallContext& ctx, rhai::Value& target, std::string const& name,
                          rhai::Value value) {
    if (rhai::Map const* m = read_map(target)) {
        if (auto setter = js_hidden_fn(*m, "__js_set_" + name)) {
            auto r = js::call_js_function_with_this(ctx, *setter, &target, {value});
            if (!r) return r;
            return value;
        }
    }
    if (rhai::Map* m = writable_map(target)) {
        m->set(name, value);
        return value;
    }
    return platform::unexpected(js::make_js_error("TypeError", "cannot set property '" + name + "'"));
}

rhai::NativeResult js_index(rhai::CallContext& ctx, rhai::Value const& value, rhai::Value const& key) {
    std::string key_text = js::to_plain_string(key);
    rhai::Value const* v = js::read_value(value);
    if (v && v->is_unit())
        return platform::unexpected(
            js::make_js_error("TypeError", "Cannot destructure property '" + key_text + "' of undefined"));
    if (v && v->kind() == rhai::Kind::Array) {
        auto i = js::decimal_index(key_text);
        auto const& items = v->items();
        if (i && *i < items.size()) return items[*i];
        return rhai::Value();
    }
    return js_property_get(ctx, value, key_text);
}

rhai::Value js_key(rhai::Value const& object, rhai::Value const& key) {
    rhai::Value const* o = js::read_value(object);
    rhai::Value const* k = js::read_value(key);
    if (!o || !k) return key;
    // An array's index may come as its decimal text (`a["0"]`).
    if (o->kind() == rhai::Kind::Array && k->kind() == rhai::Kind::String)
        if (auto i = js::decimal_index(k->text()); i && *i <= static_cast<std::uint64_t>(INT64_MAX))
            return rhai::Value::integer(static_cast<std::int64_t>(*i));
    if (o->kind() != rhai::Kind::Map || k->kind() == rhai::Kind::String) return key;
    return rhai::Value::string(js::to_plain_string(*k));
}

rhai::Value js_object_keys(rhai::Value const& value) {
    if (auto host = postman::PmObject::host_of(value)) {
        if (auto items = host->as_array()) return index_texts(items->size());
        std::vector<rhai::Value> keys;
        for (auto& k : host->keys()) keys.push_back(rhai::Value::string(std::move(k)));
        return rhai::Value::array(std::move(keys));
    }
    rhai::Value const* v = js::read_value(value);
    if (!v) return rhai::Value::array();
    switch (v->kind()) {
        case rhai::Kind::Map: {
            std::vector<rhai::Value> keys;
            for (auto& k : js::js_visible_keys(v->entries()))
                keys.push_back(rhai::Value::string(std::move(k)));
            return rhai::Value::array(std::move(keys));
        }
        case rhai::Kind::Array: return index_texts(v->items().size());
        case rhai::Kind::String: return index_texts(rhai::utf8_count(v->text()));
        default: return rhai::Value::array();
    }
}

rhai::Value js_object_create(rhai::Value const& prototype) {
    if (rhai::Map const* m = read_map(prototype)) return rhai::Value::map(*m);
    return rhai::Value::map();
}

}  // namespace domain::script::objects
