// Validates an instance against a schema, both read as JSON from the input
// (split at the first NUL; a part that is no JSON is taken as a string),
// with format checks by the first byte, and builds every error object, the
// strict schema check and the coercion of the instance.
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/script/schema/error_objects.h"
#include "platform/json/parse.h"

namespace json = platform::json;
namespace schema = domain::script::schema;

namespace {

json::Value read(std::string_view text) {
    auto v = json::parse(text, json::script_options);
    if (v) return std::move(*v);
    return json::Value(std::string(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<char const*>(data) + 1, size - 1);
    auto cut = input.find('\0');
    json::Value schema_value = read(input.substr(0, cut));
    json::Value instance = cut == std::string_view::npos ? json::Value(nullptr) : read(input.substr(cut + 1));
    std::vector<schema::ValidationError> errors;
    if (data[0] & 1) {
        schema::FormatChecks on;
        errors = schema::validate(instance, schema_value);
    } else {
        errors = schema::validate(instance, schema_value);
    }
    for (auto const& e : schema::tv4_order(errors)) {
        (void)schema::ajv_error_object(e);
        (void)schema::tv4_error_object(e);
    }
    (void)schema::validate_keywords(schema_value, data[0] & 2);
    (void)schema::coerce_types(instance, schema_value);
    return 0;
}
