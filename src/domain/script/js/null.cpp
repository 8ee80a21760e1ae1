#include "domain/script/js/null.h"

#include <memory>

#include "domain/script/js/value_access.h"

namespace domain::script::js {

rhai::Value js_null() {
    // Null carries no data, so every null value shares one marker.
    static std::shared_ptr<JsNull> const marker = std::make_shared<JsNull>();
    return rhai::Value::custom(kJsNullTypeName, marker);
}

bool is_js_null(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    return v && v->custom_as<JsNull>() != nullptr;
}

}  // namespace domain::script::js
