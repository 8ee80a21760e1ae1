#include "domain/script/objects/integrity.h"

#include "domain/script/js/keys.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::objects {

rhai::Value js_object_integrity(rhai::Value value, std::string_view level) {
    rhai::Map* m = writable_map(value);
    if (!m) return value;
    if (level == "frozen") m->set("__js_frozen", rhai::Value::boolean(true));
    if (level == "frozen" || level == "sealed") m->set("__js_sealed", rhai::Value::boolean(true));
    m->set("__js_inextensible", rhai::Value::boolean(true));
    return value;
}

bool js_object_integrity_of(rhai::Value const& value, std::string_view level) {
    bool extensible_level = level != "frozen" && level != "sealed";
    if (rhai::Map const* m = read_map(value)) {
        if (extensible_level) return !m->contains("__js_inextensible");
        if (m->contains(level == "frozen" ? "__js_frozen" : "__js_sealed")) return true;
        if (!m->contains("__js_inextensible")) return false;
        for (auto const& [key, v] : m->items())
            if (!js::is_hidden_key(key)) return false;
        return true;
    }
    rhai::Kind k = js::read_kind(value);
    bool object_like =
        k == rhai::Kind::Array || k == rhai::Kind::Fn || postman::PmObject::host_of(value) != nullptr;
    return object_like ? extensible_level : !extensible_level;
}

}  // namespace domain::script::objects
