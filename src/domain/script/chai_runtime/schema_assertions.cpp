// The `jsonSchema` checks: the Postman form on a response's body or any
// value, and the Bruno form with ajv's options.
#include <cctype>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/error.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/lookups.h"
#include "domain/script/postman/response.h"
#include "domain/script/schema/deep_values.h"
#include "domain/script/schema/error_objects.h"
#include "domain/script/schema/validation.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
namespace json = platform::json;
using rhai::Value;

namespace {

// Tells whether a segment can be written after a dot: a letter, `_` or `$` first, then digits as
// well. "a1" passes, while "1a", "a-b" and the empty text do not.
bool is_name(std::string_view segment) {
    // Taken as unsigned char, because std::isalpha is undefined for the negative values a plain
    // char can have.
    auto start = [](unsigned char c) { return std::isalpha(c) || c == '_' || c == '$'; };
    if (segment.empty() || !start(segment[0])) return false;
    for (unsigned char c : segment)
        if (!start(c) && !std::isdigit(c)) return false;
    return true;
}

// data, then [7], .name or ['other'] per segment.
std::string data_path(std::vector<std::string> const& segments) {
    // The segments items, 0 and "first name" give data.items[0]['first name'].
    std::string out = "data";
    for (auto const& segment : segments) {
        // The segment's text alone decides, so an object key "0" is shown as an index too.
        if (js::decimal_index(segment)) {
            out += "[" + segment + "]";
        } else if (is_name(segment)) {
            out += "." + segment;
        } else {
            out += "['";
            for (char c : segment) {
                // Quotes and backslashes are escaped to keep the quoted form unambiguous: it's
                // becomes ['it\'s'].
                if (c == '\\' || c == '\'') out += '\\';
                out += c;
            }
            out += "']";
        }
    }
    return out;
}

// Rewords a validator message, so "must be string" becomes "should be string". The search resumes
// 7 characters on, the length of "should ", and so passes over what was just inserted.
std::string should_wording(std::string message) {
    for (std::size_t at = message.find("must "); at != std::string::npos; at = message.find("must ", at + 7))
        message.replace(at, 5, "should ");
    return message;
}

// Reads an option as a flag. The fallback applies when the options are not an object or lack the
// key. A present null or 0 is false, and kinds other than null, boolean and number are true, an
// empty text included.
bool option(json::Value const& options, std::string_view key, bool fallback) {
    if (!options.is_object()) return fallback;
    json::Value const* v = options.as_object().find(key);
    if (!v) return fallback;
    if (v->is_null()) return false;
    if (v->is_bool()) return v->as_bool();
    if (v->is_number()) return v->to_double() != 0;
    return true;
}

json::Value without_data_path(json::Value const& error) {
    json::Object kept;
    for (auto const& m : error.as_object().members())
        if (m.key != "dataPath") kept.set(m.key, m.value);
    return json::Value(std::move(kept));
}

}  // namespace

// For a response the parsed body is validated, for other targets the value itself. The schema must
// pass as an object before either is looked at.
Check Assertion::assert_json_schema(Value const& schema) const {
    if (auto r = inner(schema).assert_a("object"); !r) return r;
    Value data = target;
    auto host = postman::PmObject::host_of(target);
    if (host && dynamic_cast<postman::PmResponse const*>(host.get())) {
        auto parsed = postman::PmResponse::json_of(target);
        // Returned directly and not through check, so a body that does not parse is an error under
        // `not` as well.
        if (!parsed) return platform::unexpected(js::make_js_error("JSONError", parsed.error()));
        data = *parsed;
    }
    auto errors = schema::validate(js::js_value_to_json(data), js::js_value_to_json(schema));
    std::string lines;
    for (auto const& e : errors) {
        if (!lines.empty()) lines += ", ";
        lines += data_path(e.instance_path) + " " + should_wording(e.message);
    }
    if (errors.empty()) lines = "No errors";
    return check(errors.empty(), "expected data to satisfy schema but found following errors: \n" + lines,
                 "expected data to not satisfy schema", Value::boolean(true), Value::boolean(errors.empty()));
}

// The order matters: the schema's keywords are checked first, then the data is coerced, validated,
// and the errors cut down for the report.
Check Assertion::assert_json_schema_with_options(Value const& schema_value,
                                                 Value const& options_value) const {
    json::Value options = js::js_value_to_json(options_value);
    json::Value schema = js::js_value_to_json(schema_value);
    // `strict` is on unless the options turn it off. A schema problem is returned without check,
    // so negation cannot turn it into a pass.
    if (auto problem = schema::validate_keywords(schema, option(options, "strict", true)))
        return platform::unexpected(assertion_error("JSON schema compile error: " + *problem));
    json::Value data = js::js_value_to_json(target);
    // Coercion works on the JSON made from the target. The script's value is not changed, and the
    // message below shows it as it was.
    if (option(options, "coerceTypes", false)) data = schema::coerce_types(data, schema);
    std::vector<schema::ValidationError> errors;
    {
        // Off again on every way out, so later validations on this thread
        // keep skipping `format`.
        schema::FormatChecks formats;
        errors = schema::validate(data, schema);
    }
    // Validation has already run in full, and this just keeps the first error. The size test
    // matters: resizing an empty list to 1 would add an error and fail valid data.
    if (!option(options, "allErrors", false) && errors.size() > 1) errors.resize(1);
    json::Array reported;
    for (auto const& e : errors) reported.push_back(without_data_path(schema::ajv_error_object(e)));
    std::string data_text;
    // A target that has no JSON text leaves the message with an empty one, and partial output is
    // cleared.
    if (!js::json_stringify_into(target, "", "", data_text)) data_text.clear();
    return check(errors.empty(),
                 "expected " + data_text + " to match JSON schema, validation errors: " +
                     schema::compact_text(json::Value(std::move(reported))),
                 "expected " + data_text + " to not match JSON schema");
}

}  // namespace domain::script::chai_runtime
