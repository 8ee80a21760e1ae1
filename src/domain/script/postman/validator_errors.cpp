/*
 * Turns the stored records of the last schema validation into script values or text; each function
 * fetches the records anew and keeps nothing between calls.
 */
#include "domain/script/postman/validator_errors.h"

#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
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

std::string ajv_errors_text(platform::rhai::Value const& options) {
    auto errors = schema::last_errors();
    if (errors.empty()) return "No errors";
    std::string data_var = "data", separator = ", ";
    // Options that are no map leave both defaults in place, and either key may be given alone.
    if (auto const* m = js::read_value(options); m && m->kind() == platform::rhai::Kind::Map) {
        if (auto const* v = m->entries().find("dataVar")) data_var = js::to_plain_string(*v);
        if (auto const* v = m->entries().find("separator")) separator = js::to_plain_string(*v);
    }
    std::string text;
    for (auto const& error : errors) {
        // Each record adds at least a space, so an empty `text` means the first record even when
        // `dataVar` is "".
        if (!text.empty()) text += separator;
        text += data_var + schema::json_pointer(error.instance_path) + " " + error.message;
    }
    return text;
}

std::string ajv_errors_text() { return ajv_errors_text(platform::rhai::Value()); }

platform::rhai::Value tv4_error() {
    // The records are reordered before the first is taken, so it may be another one than ajv lists
    // first.
    auto errors = schema::tv4_order(schema::last_errors());
    if (errors.empty()) return js::js_null();
    return js::json_to_js_value(schema::tv4_error_object(errors.front(), true));
}

}  // namespace domain::script::postman
