/*
 * Maps the name a script passes to `require` onto a value: a sandbox global, a freshly built
 * module map or host object, an empty map, or an error. The Blob half measures the parts and reads
 * the options that a PmBlob later reports as its size and type.
 */
#include "domain/script/postman/modules.h"

#include "domain/script/js/error.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/members.h"
#include "domain/script/translate/lowering.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// An absent global becomes undefined, so a module map built from these still has the key.
Value global_or_undefined(PmSandboxState const& state, std::string_view name) {
    Value const* v = state.global(name);
    return v ? *v : Value();
}

Value buffer_module(PmSandboxState const& state) {
    rhai::Map map;
    map.set("Buffer", global_or_undefined(state, "Buffer"));
    map.set("File", global_or_undefined(state, "File"));
    map.set("Blob", global_or_undefined(state, "Blob"));
    map.set("SlowBuffer", pm_object_value(std::make_shared<PmNativeClass>(PmClassKind::slow_buffer)));
    map.set("atob", global_or_undefined(state, "atob"));
    map.set("btoa", global_or_undefined(state, "btoa"));
    map.set("kMaxLength", Value::floating(kMaxBufferSize));
    map.set("kStringMaxLength", Value::floating(536870888.0));
    map.set("INSPECT_MAX_BYTES", Value::integer(50));
    rhai::Map constants;
    constants.set("MAX_LENGTH", Value::floating(kMaxBufferSize));
    constants.set("MAX_STRING_LENGTH", Value::floating(536870888.0));
    map.set("constants", Value::map(std::move(constants)));
    return Value::map(std::move(map));
}

}  // namespace

rhai::NativeResult pm_require_module(PmSandboxState const& state, std::string_view name) {
    // The sandbox's own global comes first, so `require("atob")` follows whatever the state holds
    // under that name. The PmFunction is the fallback when the state has none.
    if (name == "atob" || name == "btoa") {
        if (Value const* v = state.global(name)) return *v;
        return pm_object_value(std::make_shared<PmFunction>(std::string(name)));
    }
    if (name == "chai") {
        rhai::Map map;
        map.set("expect", Value::fn("chai_expect"));
        return Value::map(std::move(map));
    }
    if (name == "buffer") return buffer_module(state);
    if (name == "postman-collection") return pm_object_value(std::make_shared<PmSdkNamespace>());
    // Must stay below the named branches: a name accepted here gets an empty map and never reaches
    // a later line.
    if (translate::is_sandbox_module(name)) return Value::map();
    return platform::unexpected(js::make_js_error("Error", "Cannot find module '" + std::string(name) + "'"));
}

// Sizes add up per element: ["ab", "é"] gives 2 + 2 = 4, since bytes are counted and not
// characters.
std::size_t blob_parts_length(rhai::Value const& parts) {
    std::size_t size = 0;
    Value const* v = js::read_value(parts);
    if (!v || v->kind() != rhai::Kind::Array) return size;
    for (Value const& part : v->items()) {
        if (auto bytes = PmBuffer::bytes_of(part))
            size += bytes->size();
        else
            size += js::to_js_string(part).size();
    }
    return size;
}

// None means that options is no map or has no `type` key. A `type` that is present is converted
// whatever its kind.
std::optional<std::string> blob_type_option(rhai::Value const& options) {
    Value const* v = js::read_value(options);
    if (!v || v->kind() != rhai::Kind::Map) return std::nullopt;
    Value const* type = v->entries().find("type");
    if (!type) return std::nullopt;
    return js::to_js_string(*type);
}

rhai::NativeResult PmBlob::get(HostHandle const&, std::string_view key) {
    if (key == "size") return Value::integer(static_cast<std::int64_t>(size));
    if (key == "type") return Value::string(type);
    // `name` and `lastModified` exist on a File alone; a Blob, which has no name, answers
    // undefined for both.
    if (key == "name" && name) return Value::string(*name);
    if (key == "lastModified" && name) return last_modified;
    return Value();
}

}  // namespace domain::script::postman
