/*
 * Offers scripts schema validation with the results of ajv and tv4. For ajv a schema can first be
 * checked for bad keywords, unknown formats and unresolved references. The entry points then turn
 * script values into JSON, validate them and keep a copy of the errors in a list of the current
 * thread. last_errors reads that list and the first-failure rule trims it, while the verdict comes
 * from the full result of the validation. The list must therefore be read on the same thread and
 * before the next validation replaces it.
 */
#include "domain/script/schema/error_objects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "domain/script/helpers/number_text.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/lookups.h"
#include "domain/script/schema/coerce.h"
#include "domain/script/schema/deep_values.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::script::schema {

namespace {

// One list per thread, so scripts on different threads do not see each other's errors.
thread_local std::vector<ValidationError> remembered;

// JSON Pointer escaping in a single pass: "a/b~c" gives "a~1b~0c". With two replacements in the
// wrong order, the ~ of a fresh ~1 would be escaped again.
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

namespace {

// encodeURIComponent of one segment.
std::string fragment_segment(std::string const& s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because bytes above 127 would otherwise be negative and index kHex out of range
    // after the shift.
    for (unsigned char c : s) {
        // `$` is kept as it is too, so a "$defs" segment stays "$defs".
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("-_.!~*'()$").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits, then low four: a space (0x20) gives %20, and a character of two
            // UTF-8 bytes gives two such groups.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

// No segments give the empty string, which points at the root; "a" and "0" give "/a/0".
std::string json_pointer(std::vector<std::string> const& segments) {
    std::string out;
    for (auto const& s : segments) out += "/" + pointer_segment(s);
    return out;
}

std::string ajv_data_path(std::vector<std::string> const& segments) {
    std::string out;
    for (auto const& s : segments) {
        // Segments that read as an index go in brackets: "items", "0", "id" give ".items[0].id".
        if (js::decimal_index(s))
            out += "[" + s + "]";
        else
            out += "." + s;
    }
    return out;
}

json::Value ajv_error_object(ValidationError const& error) {
    json::Object params;
    // These two entries are there for tv4_error_object and are kept out of what an ajv user sees.
    for (auto const& m : error.params.members())
        if (m.key != "tv4Index" && m.key != "tv4Path") params.set(m.key, deep_copy(m.value));
    json::Object o;
    o.set("instancePath", json_pointer(error.instance_path));
    // ajv writes the schema path as a URI fragment.
    std::string schema_path = "#";
    // The pointer escaping must come first: "a/b" becomes "a~1b", which the percent encoding
    // leaves alone. The other way round the slash would end up as %2F.
    for (auto const& segment : error.schema_path)
        schema_path += "/" + fragment_segment(pointer_segment(segment));
    o.set("schemaPath", std::move(schema_path));
    o.set("keyword", error.keyword);
    o.set("params", std::move(params));
    o.set("message", error.message);
    return o;
}

json::Value tv4_error_object(ValidationError const& error, bool marked) {
    std::string data_path = json_pointer(error.instance_path);
    // tv4 can point one step deeper than the shared path: "/a" with the entry "b" becomes "/a/b".
    // The index below does the same for the schema path.
    if (auto const* p = error.params.find("tv4Path"); p && p->is_string())
        data_path += "/" + pointer_segment(p->as_string());
    std::string schema_path = json_pointer(error.schema_path);
    if (auto const* i = error.params.find("tv4Index"); i && i->is_uint())
        schema_path += "/" + std::to_string(i->as_uint());
    json::Object params;
    for (auto const& m : error.tv4_params.members()) params.set(m.key, deep_copy(m.value));
    json::Object o;
    o.set("message", error.tv4_message);
    o.set("params", std::move(params));
    o.set("code", error.tv4_code);
    o.set("dataPath", std::move(data_path));
    o.set("schemaPath", std::move(schema_path));
    // Decides between null and a list when there are no sub errors: anyOf, and oneOf with code 11,
    // give an empty list, other errors give null.
    bool lists_branches = error.keyword == "anyOf" || (error.keyword == "oneOf" && error.tv4_code == 11);
    if (error.sub_errors.empty() && !lists_branches) {
        o.set("subErrors", nullptr);
    } else {
        json::Array subs;
        // Sub errors are built by the same function and so carry the same marking.
        for (auto const& sub : error.sub_errors) subs.push_back(tv4_error_object(sub, marked));
        o.set("subErrors", std::move(subs));
    }
    // A script sees tv4's ValidationError, an Error.
    if (marked) {
        // tv4's class gives the name; here it is an entry of the object.
        o.set("name", "ValidationError");
        o.set("__js_class", json::Array{json::Value("ValidationError"), json::Value("Error")});
    }
    return o;
}

std::vector<ValidationError> tv4_order(std::vector<ValidationError> errors) {
    // Stable, so both groups keep their order: additional, type, additional, required becomes
    // type, required, additional, additional. The order matters because tv4_validate_result
    // reports only the first error when it is not asked for all.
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
        // Copied field by field so that the params go through deep_copy. A field added to
        // ValidationError must be added here as well, or last_errors will return it unset.
        ValidationError copy;
        copy.instance_path = e.instance_path;
        copy.schema_path = e.schema_path;
        copy.message = e.message;
        copy.tv4_message = e.tv4_message;
        for (auto const& m : e.params.members()) copy.params.set(m.key, deep_copy(m.value));
        copy.keyword = e.keyword;
        copy.tv4_code = e.tv4_code;
        copy.is_additional_properties = e.is_additional_properties;
        for (auto const& m : e.tv4_params.members()) copy.tv4_params.set(m.key, deep_copy(m.value));
        copy.sub_errors = copy_errors(e.sub_errors);
        copy.branch = e.branch;
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace

// Gives a copy, so a later validation does not change what the caller holds.
std::vector<ValidationError> last_errors() { return copy_errors(remembered); }
void clear_last_errors() { remembered.clear(); }

std::vector<ValidationError> validate_and_remember(rhai::Value const& instance, rhai::Value const& schema,
                                                   Dialect dialect, std::vector<std::string>* missing) {
    auto errors = validate(js::js_value_to_json(instance), js::js_value_to_json(schema), dialect, missing);
    // A copy and not a move, since the caller gets the same errors and may reorder them without
    // touching the remembered ones.
    remembered = copy_errors(errors);
    return errors;
}

bool is_known_keyword(std::string_view keyword) {
    // Consulted only in strict mode; otherwise unknown keywords pass.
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

// Gives the text of the first problem, or none. Unknown keywords and bad types of a level come
// first, then the kinds of its other values, then its subschemas. An unknown keyword is thus
// reported even when a bad `minimum` stands before it.
std::optional<std::string> check_keywords(json::Value const& schema, bool strict, std::string const& path,
                                          std::size_t depth) {
    if (schema.is_bool()) return std::nullopt;
    if (!schema.is_object()) return "schema" + path + " is invalid: must be object,boolean";
    // Bounds the recursion, and a schema that is too deep is refused rather than left half
    // checked.
    if (depth >= kMaxValidationDepth)
        return "schema" + path + " is invalid: nested deeper than " + std::to_string(kMaxValidationDepth) +
               " levels";
    auto const& o = schema.as_object();
    for (auto const& m : o.members()) {
        if (strict && !is_known_keyword(m.key)) return "strict mode: unknown keyword: \"" + m.key + "\"";
        if (m.key == "type" && !valid_type_value(m.value)) {
            // ajv's meta-schema: a name from the list, or an array of them.
            std::string at = "data" + path + "/type";
            std::string second = at + " must be array";
            if (m.value.is_array()) {
                auto const& items = m.value.as_array();
                // Names the first bad entry: ["string","foo"] gives "data/type/1 must be equal to
                // one of the allowed values". For a single bad name the text stays "must be
                // array".
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (!items[i].is_string() || !is_type_name(items[i].as_string())) {
                        second = at + "/" + std::to_string(i) + " must be equal to one of the allowed values";
                        break;
                    }
            }
            return "schema is invalid: " + at + " must be equal to one of the allowed values, " + second +
                   ", " + at + " must match a schema in anyOf";
        }
    }
    // ajv's meta-schema for the keywords of one value.
    for (auto const& m : o.members()) {
        static constexpr std::string_view kNumbers[] = {"minimum", "maximum", "exclusiveMinimum",
                                                        "exclusiveMaximum", "multipleOf"};
        static constexpr std::string_view kArrays[] = {"required", "enum", "allOf", "anyOf", "oneOf"};
        static constexpr std::string_view kCounts[] = {"minLength", "maxLength",     "minItems",
                                                       "maxItems",  "minProperties", "maxProperties"};
        std::string at = "schema is invalid: data" + path + "/" + m.key;
        if (std::find(std::begin(kNumbers), std::end(kNumbers), m.key) != std::end(kNumbers) &&
            !m.value.is_number())
            return at + " must be number";
        if (std::find(std::begin(kArrays), std::end(kArrays), m.key) != std::end(kArrays) &&
            !m.value.is_array())
            return at + " must be array";
        if (std::find(std::begin(kCounts), std::end(kCounts), m.key) != std::end(kCounts)) {
            // The kind is tested before the value is read as a number. 2.0 passes as an integer,
            // 2.5 does not.
            if (!m.value.is_number() || m.value.to_double() != std::floor(m.value.to_double()))
                return at + " must be integer";
            // Holds for counts only; a `minimum` may well be negative.
            if (m.value.to_double() < 0) return at + " must be >= 0";
        }
        if (m.key == "pattern" && !m.value.is_string()) return at + " must be string";
        if ((m.key == "properties" || m.key == "patternProperties" || m.key == "definitions" ||
             m.key == "dependencies") &&
            !m.value.is_object())
            return at + " must be object";
    }
    for (char const* keyword : {"items", "additionalProperties", "not", "if", "then", "else", "contains",
                                "propertyNames", "additionalItems"}) {
        auto const* v = o.find(keyword);
        // Only an object or a boolean is followed; for a boolean such as `additionalProperties:
        // false` the call returns at once.
        if (v && (v->is_object() || v->is_bool()))
            if (auto e = check_keywords(*v, strict, path + "/" + keyword, depth + 1)) return e;
    }
    for (char const* keyword : {"properties", "patternProperties", "definitions", "$defs"}) {
        auto const* v = o.find(keyword);
        if (!v || !v->is_object()) continue;
        // The keys at this level are names chosen by the schema's writer and not keywords, so only
        // their values are checked. A property called "foo" is fine in strict mode.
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

}  // namespace

std::optional<std::string> validate_keywords(json::Value const& schema, bool strict,
                                             std::string const& path) {
    return check_keywords(schema, strict, path, 0);
}

namespace {

// Formats and references anywhere in the schema, walked with a stack of its
// own; `path` is the schema path ajv names ("#/properties/a").
std::optional<std::string> check_formats_and_references(json::Value const& root) {
    // Each entry pairs a node with its path, because a stack without recursion has no other way to
    // know where a node came from.
    std::vector<std::pair<json::Value const*, std::string>> todo{{&root, "#"}};
    while (!todo.empty()) {
        // Copies the entry, since pop_back destroys the original.
        auto [node, path] = todo.back();
        todo.pop_back();
        if (node->is_array()) {
            auto const& items = node->as_array();
            // Pushed from the back so that the first element is popped first; the problem reported
            // is then the first one in the document. The members below follow the same rule.
            for (std::size_t i = items.size(); i-- > 0;)
                todo.emplace_back(&items[i], path + "/" + std::to_string(i));
            continue;
        }
        if (!node->is_object() || todo.size() > 100000) continue;
        auto const& o = node->as_object();
        // The text test matters because under `properties` a member called "format" is a schema
        // and not a format name.
        if (auto const* f = o.find("format"); f && f->is_string() && !is_known_format(f->as_string()))
            return "unknown format \"" + f->as_string() + "\" ignored in schema at path \"" + path + "\"";
        // References are resolved against the root schema and not against the node that holds
        // them.
        if (auto const* r = o.find("$ref"); r && r->is_string() && !resolve_reference(root, r->as_string()))
            return "can't resolve reference " + r->as_string() + " from id #";
        auto const& members = o.members();
        for (std::size_t i = members.size(); i-- > 0;) {
            auto const& m = members[i];
            // Values of these keywords are data, not schemas.
            if (m.key == "enum" || m.key == "const" || m.key == "default" || m.key == "examples" ||
                m.key == "required")
                continue;
            todo.emplace_back(&m.value, path + "/" + m.key);
        }
    }
    return std::nullopt;
}

bool option_flag(json::Value const& options, std::string_view key, bool fallback) {
    if (!options.is_object()) return fallback;
    auto const* v = options.as_object().find(key);
    // Only a real boolean counts: for "strict" given as 0 or as text the fallback holds.
    return v && v->is_bool() ? v->as_bool() : fallback;
}

}  // namespace

std::optional<std::string> ajv_compile_problem(json::Value const& schema, json::Value const& options) {
    // Strict mode is on unless the options turn it off. Keyword problems are reported before
    // formats and references are looked at.
    if (auto problem = validate_keywords(schema, option_flag(options, "strict", true))) return problem;
    return check_formats_and_references(schema);
}

// The errors stay behind for last_errors, as with the other validating calls.
bool json_schema_valid(rhai::Value const& value, rhai::Value const& schema) {
    return validate_and_remember(value, schema).empty();
}

namespace {

// Without allErrors ajv stops at the first failing keyword, keeping the
// failures of its branches.
void keep_first_failure() {
    std::size_t keep = 0;
    while (keep < remembered.size() && remembered[keep].branch) ++keep;
    // Keeps the leading branch failures and the first error that is not one: branch, branch, type,
    // required is cut to three. If every error is a branch failure, or there is none, the list
    // stays as it is.
    if (keep < remembered.size()) remembered.resize(keep + 1);
}

}  // namespace

bool ajv_validate(rhai::Value const& schema, rhai::Value const& data, bool all_errors) {
    auto errors = validate_and_remember(data, schema);
    // Trims only the remembered list. The verdict comes from `errors`, which stays whole.
    if (!all_errors) keep_first_failure();
    return errors.empty();
}

platform::expected<AjvOutcome, std::string> ajv_validate_coercing(rhai::Value const& schema,
                                                                  rhai::Value const& data, bool all_errors,
                                                                  rhai::Value const& options) {
    json::Value s = js::js_value_to_json(schema);
    json::Value o = js::js_value_to_json(options);
    // Returned before anything is validated, so the remembered errors are still those of the
    // validation before.
    if (auto problem = ajv_compile_problem(s, o)) return platform::unexpected(std::move(*problem));
    AjvOutcome outcome;
    json::Value d = js::js_value_to_json(data);
    if (auto mode = coerce_mode(o); mode != CoerceMode::off) {
        json::Value coerced = coerce_types(d, s, mode);
        json::Value seen = caller_view(d, coerced);
        // Set only when the caller's value would change: {"a":"1"} under a number `a` gives
        // {"a":1}, while data of the right types leaves it unset.
        if (!json_equal(seen, d)) outcome.data = std::move(seen);
        // The validation takes the converted value and not the caller's view: a root "5" under
        // type "number" is valid as 5 although the caller keeps "5".
        d = std::move(coerced);
    }
    auto errors = validate(d, s);
    remembered = copy_errors(errors);
    // Either the argument or the `allErrors` option is enough to keep the full list.
    if (!all_errors && !option_flag(o, "allErrors", false)) keep_first_failure();
    outcome.valid = errors.empty();
    return outcome;
}

platform::expected<bool, std::string> ajv_validate_with(rhai::Value const& schema, rhai::Value const& data,
                                                        bool all_errors, rhai::Value const& options) {
    // For callers that want only the verdict; the converted data is dropped.
    auto r = ajv_validate_coercing(schema, data, all_errors, options);
    if (!r) return platform::unexpected(std::move(r.error()));
    return r->valid;
}

bool tv4_valid(rhai::Value const& data, rhai::Value const& schema) {
    return validate_and_remember(data, schema, Dialect::tv4).empty();
}

rhai::Value tv4_validate_result(rhai::Value const& data, rhai::Value const& schema, bool multiple) {
    std::vector<std::string> missing;
    // Ordered before use, so that front() below is the error that counts when only one is
    // reported.
    auto errors = tv4_order(validate_and_remember(data, schema, Dialect::tv4, &missing));
    json::Array missing_list;
    for (auto& m : missing) missing_list.push_back(json::Value(std::move(m)));
    std::string text;
    json::Value found;
    if (multiple) {
        json::Array list;
        for (auto const& e : errors) list.push_back(tv4_error_object(e, true));
        // The text that toString returns, "2 errors" for two. The single form uses the first
        // error's message instead, and both say "valid" without errors.
        text = errors.empty() ? "valid" : std::to_string(errors.size()) + " errors";
        found = json::Value(std::move(list));
    } else {
        text = errors.empty() ? "valid" : errors.front().tv4_message;
        found = errors.empty() ? json::Value(nullptr) : tv4_error_object(errors.front(), true);
    }
    // tv4's result is a plain object with its own toString, first.
    rhai::Map result;
    // The text is captured by value because the script can call toString long after this function
    // has returned.
    result.set("toString", rhai::native_fn_ptr("toString",
                                               [text](rhai::CallContext&,
                                                      std::span<rhai::Value* const>) -> rhai::NativeResult {
                                                   return rhai::Value::string(text);
                                               }));
    // The key follows the form: "errors" holds a list, possibly empty, and "error" holds one
    // object or null.
    result.set(multiple ? "errors" : "error", js::json_to_js_value(std::move(found)));
    result.set("missing", js::json_to_js_value(json::Value(std::move(missing_list))));
    result.set("valid", rhai::Value::boolean(errors.empty()));
    return rhai::Value::map(std::move(result));
}

}  // namespace domain::script::schema
