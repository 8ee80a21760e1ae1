#include "domain/script/postman/validator_errors.h"

#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/schema/error_objects.h"

namespace domain::script::postman {

platform::rhai::Value ajv_errors() {
    auto errors = schema::last_errors();
    if (errors.empty()) return js::js_null();
    std::vector<platform::rhai::Value> out;
    out.reserve(errors.size());
    for (auto const& error : errors) out.push_back(js::json_to_js_value(schema::ajv_error_object(error)));
    return platform::rhai::Value::array(std::move(out));
}

std::string ajv_errors_text() {
    auto errors = schema::last_errors();
    if (errors.empty()) return "No errors";
    std::string text;
    for (auto const& error : errors) {
        if (!text.empty()) text += ", ";
        text += "data" + schema::json_pointer(error.instance_path) + " " + error.message;
    }
    return text;
}

platform::rhai::Value tv4_error() {
    auto errors = schema::tv4_order(schema::last_errors());
    if (errors.empty()) return js::js_null();
    return js::json_to_js_value(schema::tv4_error_object(errors.front()));
}

}  // namespace domain::script::postman
