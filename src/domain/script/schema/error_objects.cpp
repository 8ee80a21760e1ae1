#include "domain/script/schema/error_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/lookups.h"
#include "domain/script/schema/deep_values.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::script::schema {

namespace {

thread_local std::vector<ValidationError> remembered;

std::string pointer_segment(std::string_view segment) {
    std::string out;
    for (char c : segment) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string json_pointer(std::vector<std::string> const& segments) {
    std::string out;
    for (auto const& s : segments) out += "/" + pointer_segment(s);
    return out;
}

std::string ajv_data_path(std::vector<std::string> const& segments) {
    std::string out;
    for (auto const& s : segments) {
        if (js::decimal_index(s))
            out += "[" + s + "]";
        else
            out += "." + s;
    }
    return out;
}

json::Value ajv_error_object(ValidationError const& error) {
    json::Object params;
    for (auto const& m : error.params.members())
        if (m.key != "tv4Index" && m.key != "tv4Path") params.set(m.key, deep_copy(m.value));
    json::Object o;
    o.set("instancePath", json_pointer(error.instance_path));
    o.set("dataPath", ajv_data_path(error.instance_path));
    o.set("schemaPath", "#" + json_pointer(error.schema_path));
    o.set("keyword", error.keyword);
    o.set("params", std::move(params));
    o.set("message", error.message);
    return o;
}

json::Value tv4_error_object(ValidationError const& error) {
    std::string data_path = json_pointer(error.instance_path);
    if (auto const* p = error.params.find("tv4Path"); p && p->is_string())
        data_path += "/" + pointer_segment(p->as_string());
    std::string schema_path = json_pointer(error.schema_path);
    if (auto const* i = error.params.find("tv4Index"); i && i->is_uint())
        schema_path += "/" + std::to_string(i->as_uint());
    json::Object o;
    o.set("message", error.tv4_message);
    o.set("code", error.tv4_code);
    o.set("dataPath", std::move(data_path));
    o.set("schemaPath", std::move(schema_path));
    return o;
}

std::vector<ValidationError> tv4_order(std::vector<ValidationError> errors) {
    std::stable_partition(errors.begin(), errors.end(),
                          [](ValidationError const& e) { return !e.is_additional_properties; });
    return errors;
}

namespace {

// Params may hold schema values of any depth.
std::vector<ValidationError> copy_errors(std::vector<ValidationError> const& errors) {
    std::vector<ValidationError> out;
    out.reserve(errors.size());
    for (auto const& e : errors) {
        ValidationError copy;
        copy.instance_path = e.instance_path;
        copy.schema_path = e.schema_path;
        copy.message = e.message;
        copy.tv4_message = e.tv4_message;
        for (auto const& m : e.params.members()) copy.params.set(m.key, deep_copy(m.value));
        copy.keyword = e.keyword;
        copy.tv4_code = e.tv4_code;
        copy.is_additional_properties = e.is_additional_properties;
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace

std::vector<ValidationError> last_errors() { return copy_errors(remembered); }
void clear_last_errors() { remembered.clear(); }

std::vector<ValidationError> validate_and_remember(rhai::Value const& instance, rhai::Value const& schema) {
    auto errors = validate(js::js_value_to_json(instance), js::js_value_to_json(schema));
    remembered = copy_errors(errors);
    return errors;
}

bool is_known_keyword(std::string_view keyword) {
    static constexpr std::string_view known[] = {
        "$schema",
        "$id",
        "$ref",
        "$comment",
        "$defs",
        "definitions",
        "title",
        "description",
        "default",
        "examples",
        "example",
        "readOnly",
        "writeOnly",
        "deprecated",
        "type",
        "enum",
        "const",
        "properties",
        "patternProperties",
        "additionalProperties",
        "required",
        "propertyNames",
        "minProperties",
        "maxProperties",
        "dependencies",
        "dependentRequired",
        "dependentSchemas",
        "items",
        "additionalItems",
        "contains",
        "minItems",
        "maxItems",
        "uniqueItems",
        "minLength",
        "maxLength",
        "pattern",
        "format",
        "minimum",
        "maximum",
        "exclusiveMinimum",
        "exclusiveMaximum",
        "multipleOf",
        "allOf",
        "anyOf",
        "oneOf",
        "not",
        "if",
        "then",
        "else",
        "nullable",
        "contentMediaType",
        "contentEncoding",
        "discriminator",
        "unevaluatedProperties",
        "unevaluatedItems",
        "prefixItems",
        "minContains",
        "maxContains",
    };
    return std::find(std::begin(known), std::end(known), keyword) != std::end(known);
}

namespace {

bool is_type_name(std::string_view t) {
    return t == "null" || t == "array" || t == "string" || t == "number" || t == "object" || t == "integer" ||
           t == "boolean";
}

bool valid_type_value(json::Value const& v) {
    if (v.is_string()) return is_type_name(v.as_string());
    if (!v.is_array()) return false;
    for (auto const& e : v.as_array())
        if (!e.is_string() || !is_type_name(e.as_string())) return false;
    return true;
}

std::optional<std::string> check_keywords(json::Value const& schema, bool strict, std::string const& path,
                                          std::size_t depth) {
    if (schema.is_bool()) return std::nullopt;
    if (!schema.is_object()) return "schema" + path + " is invalid: must be object,boolean";
    if (depth >= kMaxValidationDepth)
        return "schema" + path + " is invalid: nested deeper than " + std::to_string(kMaxValidationDepth) +
               " levels";
    auto const& o = schema.as_object();
    for (auto const& m : o.members()) {
        if (strict && !is_known_keyword(m.key)) return "strict mode: unknown keyword: \"" + m.key + "\"";
        if (m.key == "type" && !valid_type_value(m.value))
            return "schema is invalid: data" + path + "/type must be equal to one of the allowed values";
    }
    for (char const* keyword : {"items", "additionalProperties", "not"}) {
        auto const* v = o.find(keyword);
        if (v && (v->is_object() || v->is_bool()))
            if (auto e = check_keywords(*v, strict, path + "/" + keyword, depth + 1)) return e;
    }
    for (char const* keyword : {"properties", "patternProperties", "definitions", "$defs"}) {
        auto const* v = o.find(keyword);
        if (!v || !v->is_object()) continue;
        for (auto const& m : v->as_object().members())
            if (auto e = check_keywords(m.value, strict, path + "/" + keyword + "/" + m.key, depth + 1))
                return e;
    }
    for (char const* keyword : {"allOf", "anyOf", "oneOf"}) {
        auto const* v = o.find(keyword);
        if (!v || !v->is_array()) continue;
        auto const& items = v->as_array();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (auto e = check_keywords(items[i], strict, path + "/" + keyword + "/" + std::to_string(i),
                                        depth + 1))
                return e;
    }
    return std::nullopt;
}

// The number a null, boolean or number-like text stands for.
std::optional<double> coercible_number(json::Value const& v) {
    if (v.is_null()) return 0.0;
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    if (v.is_string()) {
        auto t = platform::text::trim(v.as_string());
        if (t.empty()) return std::nullopt;
        return helpers::read_decimal_float(t);
    }
    return std::nullopt;
}

json::Value number_value(double d) {
    if (std::fabs(d) < 9e15 && d == std::trunc(d)) return json::Value(static_cast<std::int64_t>(d));
    if (std::isfinite(d)) return json::Value(d);
    return json::Value(nullptr);
}

bool number_equals(json::Value const& v, double x) { return v.is_number() && v.to_double() == x; }

json::Value coerce_scalar(json::Value const& instance, std::string_view t) {
    if (t == "number" || t == "integer") {
        auto d = coercible_number(instance);
        if (!d || (t == "integer" && *d != std::trunc(*d))) return instance;
        return number_value(*d);
    }
    if (t == "string") {
        if (instance.is_null()) return json::Value("");
        if (instance.is_bool()) return json::Value(instance.as_bool() ? "true" : "false");
        if (instance.is_number()) return json::Value(json::write_compact(instance));
        return instance;
    }
    if (t == "boolean") {
        if (instance.is_null()) return json::Value(false);
        if (number_equals(instance, 1)) return json::Value(true);
        if (number_equals(instance, 0)) return json::Value(false);
        if (instance.is_string() && instance.as_string() == "true") return json::Value(true);
        if (instance.is_string() && instance.as_string() == "false") return json::Value(false);
        return instance;
    }
    if (t == "null") {
        bool empty = (instance.is_bool() && !instance.as_bool()) || number_equals(instance, 0) ||
                     (instance.is_string() && instance.as_string().empty());
        return empty ? json::Value(nullptr) : instance;
    }
    return instance;
}

json::Value coerce(json::Value const& instance, json::Value const& schema, std::size_t depth) {
    if (!schema.is_object() || depth >= kMaxValidationDepth) return deep_copy(instance);
    auto const& s = schema.as_object();
    if (instance.is_array()) {
        auto const* items = s.find("items");
        if (!items || !items->is_object()) return deep_copy(instance);
        json::Array out;
        for (auto const& e : instance.as_array()) out.push_back(coerce(e, *items, depth + 1));
        return out;
    }
    if (instance.is_object()) {
        auto const* properties = s.find("properties");
        if (!properties || !properties->is_object()) return deep_copy(instance);
        json::Object out;
        for (auto const& m : instance.as_object().members()) {
            auto const* sub = properties->as_object().find(m.key);
            out.set(m.key, sub ? coerce(m.value, *sub, depth + 1) : deep_copy(m.value));
        }
        return out;
    }
    auto const* t = s.find("type");
    if (!t || !t->is_string() || type_matches(instance, t->as_string())) return deep_copy(instance);
    return coerce_scalar(instance, t->as_string());
}

}  // namespace

std::optional<std::string> validate_keywords(json::Value const& schema, bool strict,
                                             std::string const& path) {
    return check_keywords(schema, strict, path, 0);
}

json::Value coerce_types(json::Value const& instance, json::Value const& schema) {
    return coerce(instance, schema, 0);
}

bool json_schema_valid(rhai::Value const& value, rhai::Value const& schema) {
    return validate_and_remember(value, schema).empty();
}

bool ajv_validate(rhai::Value const& schema, rhai::Value const& data, bool all_errors) {
    auto errors = validate_and_remember(data, schema);
    if (!all_errors && errors.size() > 1) remembered.resize(1);
    return errors.empty();
}

rhai::Value tv4_validate_result(rhai::Value const& data, rhai::Value const& schema, bool multiple) {
    auto errors = tv4_order(validate_and_remember(data, schema));
    json::Object result;
    result.set("valid", errors.empty());
    result.set("missing", json::Array{});
    if (multiple) {
        json::Array list;
        for (auto const& e : errors) list.push_back(tv4_error_object(e));
        result.set("errors", std::move(list));
    } else {
        result.set("error", errors.empty() ? json::Value(nullptr) : tv4_error_object(errors.front()));
    }
    return js::json_to_script_value(std::move(result));
}

}  // namespace domain::script::schema
