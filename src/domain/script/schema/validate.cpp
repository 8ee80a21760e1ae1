#include <cmath>
#include <string>

#include "domain/script/js/number_format.h"
#include "domain/script/schema/deep_values.h"
#include "domain/script/schema/validation.h"
#include "platform/json/writer.h"
#include "platform/regex/regex.h"

namespace domain::script::schema {

namespace {

thread_local bool format_checks = false;

std::string compact(json::Value const& v) { return compact_text(v); }

// Code points, not bytes.
std::size_t text_length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A count limit: a non-negative integer held as an integer.
std::optional<std::uint64_t> count_limit(json::Object const& schema, std::string_view key) {
    auto const* v = schema.find(key);
    if (!v || !v->is_uint()) return std::nullopt;
    return v->as_uint();
}

std::optional<platform::regex::Regex> compile_pattern(std::string_view pattern) {
    auto r = platform::regex::Regex::compile(pattern);
    if (!r) return std::nullopt;
    return std::move(*r);
}

json::Object params_of(std::initializer_list<std::pair<char const*, json::Value>> entries) {
    json::Object o;
    for (auto const& [k, v] : entries) o.set(k, v);
    return o;
}

// A schema value as a param, copied without recursion.
json::Object one_param(char const* key, json::Value const& value) {
    json::Object o;
    o.set(key, deep_copy(value));
    return o;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A pair of count limits (maxLength and minLength, and their kin) with the
// words of their messages.
struct CountRule {
    char const* max_keyword;
    char const* min_keyword;
    char const* noun;  // ajv: "must NOT have more than 2 <noun>"
    std::uint64_t max_code;
    std::uint64_t min_code;
    char const* too_many;  // tv4, before the count
    char const* too_few;
    char const* unit;  // tv4, after the count
};

constexpr CountRule kLengthRule{
    "maxLength", "minLength", "characters", 201, 200, "String is too long (", "String is too short (",
    " chars"};
constexpr CountRule kItemsRule{
    "maxItems", "minItems", "items", 401, 400, "Array is too long (", "Array is too short (", ""};
constexpr CountRule kPropertiesRule{"maxProperties",
                                    "minProperties",
                                    "properties",
                                    301,
                                    300,
                                    "Too many properties defined (",
                                    "Too few properties defined (",
                                    ""};

class Walker {
public:
    explicit Walker(std::vector<ValidationError>& errors, std::size_t depth = 0)
        : errors_(errors), depth_(depth) {}

    void node(json::Value const& instance, json::Value const& schema);

private:
    void push_error(std::string keyword, std::optional<std::string> segment, json::Object params,
                    std::string message, std::uint64_t code, std::string tv4_message) {
        ValidationError e;
        e.instance_path = instance_path_;
        e.schema_path = schema_path_;
        if (segment) e.schema_path.push_back(std::move(*segment));
        e.message = std::move(message);
        e.tv4_message = std::move(tv4_message);
        e.params = std::move(params);
        e.is_additional_properties = keyword == "additionalProperties";
        e.keyword = std::move(keyword);
        e.tv4_code = code;
        errors_.push_back(std::move(e));
    }

    void descend(json::Value const& instance, json::Value const& schema,
                 std::optional<std::string> instance_segment,
                 std::initializer_list<std::string> schema_segments) {
        if (instance_segment) instance_path_.push_back(std::move(*instance_segment));
        for (auto const& s : schema_segments) schema_path_.push_back(s);
        ++depth_;
        node(instance, schema);
        --depth_;
        schema_path_.resize(schema_path_.size() - schema_segments.size());
        if (instance_segment) instance_path_.pop_back();
    }

    // A separate check (not, anyOf, oneOf): whether the instance passes the
    // subschema; its errors are dropped.
    bool passes(json::Value const& instance, json::Value const& schema) const {
        std::vector<ValidationError> scratch;
        Walker w(scratch, depth_ + 1);
        w.node(instance, schema);
        return scratch.empty();
    }

    void counts(json::Object const& schema, std::size_t count, CountRule const& rule) {
        std::string n = std::to_string(count);
        if (auto l = count_limit(schema, rule.max_keyword); l && count > *l)
            push_error(rule.max_keyword, rule.max_keyword, params_of({{"limit", *l}}),
                       "must NOT have more than " + std::to_string(*l) + " " + rule.noun, rule.max_code,
                       rule.too_many + n + rule.unit + "), maximum " + std::to_string(*l));
        if (auto l = count_limit(schema, rule.min_keyword); l && count < *l)
            push_error(rule.min_keyword, rule.min_keyword, params_of({{"limit", *l}}),
                       "must NOT have fewer than " + std::to_string(*l) + " " + rule.noun, rule.min_code,
                       rule.too_few + n + rule.unit + "), minimum " + std::to_string(*l));
    }

    bool check_type(json::Value const& instance, json::Object const& schema);
    void numbers(json::Value const& instance, json::Object const& schema);
    void strings(json::Value const& instance, json::Object const& schema);
    void arrays(json::Value const& instance, json::Object const& schema);
    void objects(json::Value const& instance, json::Object const& schema);
    void combinators(json::Value const& instance, json::Object const& schema);

    std::vector<ValidationError>& errors_;
    std::size_t depth_;
    std::vector<std::string> instance_path_;
    std::vector<std::string> schema_path_;
};

void Walker::node(json::Value const& instance, json::Value const& schema) {
    if (schema.is_bool()) {
        if (!schema.as_bool())
            push_error("false schema", std::nullopt, {}, "boolean schema is false", 0,
                       "Schema does not allow any value");
        return;
    }
    if (!schema.is_object()) return;
    if (depth_ >= kMaxValidationDepth) {
        std::string limit = std::to_string(kMaxValidationDepth);
        push_error("maxDepth", "maxDepth",
                   params_of({{"limit", json::Value(std::uint64_t{kMaxValidationDepth})}}),
                   "must NOT be nested deeper than " + limit + " levels", 0,
                   "Schema and data nested deeper than " + limit + " levels");
        return;
    }
    auto const& s = schema.as_object();
    if (!check_type(instance, s)) return;
    if (instance.is_number()) numbers(instance, s);
    if (instance.is_string()) strings(instance, s);
    if (format_checks) {
        if (auto const* f = s.find("format");
            f && f->is_string() && !check_format(instance, f->as_string())) {
            auto const& name = f->as_string();
            push_error("format", "format", params_of({{"format", name}}), "must match format " + quoted(name),
                       0, "Format validation failed (" + name + ")");
        }
    }
    if (instance.is_array()) arrays(instance, s);
    if (instance.is_object()) objects(instance, s);
    combinators(instance, s);
}

bool Walker::check_type(json::Value const& instance, json::Object const& s) {
    auto const* t = s.find("type");
    if (!t) return true;
    std::vector<std::string> names;
    if (t->is_string()) {
        names.push_back(t->as_string());
    } else if (t->is_array()) {
        for (auto const& e : t->as_array())
            if (e.is_string()) names.push_back(e.as_string());
    }
    if (names.empty()) return true;
    for (auto const& n : names)
        if (type_matches(instance, n)) return true;
    std::string commas, slashes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        commas += (i ? "," : "") + names[i];
        slashes += (i ? "/" : "") + names[i];
    }
    push_error("type", "type", params_of({{"type", commas}}), "must be " + commas, 0,
               "Invalid type: " + std::string(json_type_name(instance)) + " (expected " + slashes + ")");
    return false;
}

void Walker::numbers(json::Value const& instance, json::Object const& s) {
    double x = instance.to_double();
    struct Bound {
        char const* keyword;
        char const* comparison;
        bool (*fails)(double, double);
        std::uint64_t code;
        char const* tv4_words;
    };
    static Bound const bounds[] = {
        {"maximum", "<=", [](double v, double m) { return v > m; }, 103, " is greater than maximum "},
        {"minimum", ">=", [](double v, double m) { return v < m; }, 101, " is less than minimum "},
        {"exclusiveMaximum", "<", [](double v, double m) { return v >= m; }, 104,
         " is equal to exclusive maximum "},
        {"exclusiveMinimum", ">", [](double v, double m) { return v <= m; }, 102,
         " is equal to exclusive minimum "},
    };
    for (auto const& b : bounds) {
        auto const* m = s.find(b.keyword);
        if (!m || !m->is_number() || !b.fails(x, m->to_double())) continue;
        std::string limit = compact(*m);
        push_error(b.keyword, b.keyword, params_of({{"comparison", b.comparison}, {"limit", *m}}),
                   std::string("must be ") + b.comparison + " " + limit, b.code,
                   "Value " + compact(instance) + b.tv4_words + limit);
    }
    if (auto const* d = s.find("multipleOf"); d && d->is_number() && d->to_double() != 0) {
        double divisor = d->to_double();
        double q = x / divisor;
        if (std::fabs(q - std::round(q)) > 1e-9) {
            std::string text = js::plain_number_text(divisor);
            push_error("multipleOf", "multipleOf", params_of({{"multipleOf", divisor}}),
                       "must be multiple of " + text, 100,
                       "Value " + compact(instance) + " is not a multiple of " + text);
        }
    }
}

void Walker::strings(json::Value const& instance, json::Object const& s) {
    auto const& text = instance.as_string();
    std::size_t length = text_length(text);
    counts(s, length, kLengthRule);
    if (auto const* p = s.find("pattern"); p && p->is_string()) {
        auto re = compile_pattern(p->as_string());
        if (re && !re->is_match(text))
            push_error("pattern", "pattern", params_of({{"pattern", p->as_string()}}),
                       "must match pattern " + quoted(p->as_string()), 202,
                       "String does not match pattern: " + p->as_string());
    }
}

void Walker::arrays(json::Value const& instance, json::Object const& s) {
    auto const& items = instance.as_array();
    counts(s, items.size(), kItemsRule);
    if (auto const* it = s.find("items")) {
        if (it->is_array()) {
            auto const& tuple = it->as_array();
            for (std::size_t j = 0; j < std::min(tuple.size(), items.size()); ++j)
                descend(items[j], tuple[j], std::to_string(j), {"items", std::to_string(j)});
        } else {
            for (std::size_t j = 0; j < items.size(); ++j)
                descend(items[j], *it, std::to_string(j), {"items"});
        }
    }
    if (auto const* u = s.find("uniqueItems"); u && u->is_bool() && u->as_bool()) {
        if (auto pair = find_duplicate_items(items)) {
            auto [i, j] = *pair;
            push_error("uniqueItems", "uniqueItems",
                       params_of({{"i", std::uint64_t{i}}, {"j", std::uint64_t{j}}}),
                       "must NOT have duplicate items (items ## " + std::to_string(j) + " and " +
                           std::to_string(i) + " are identical)",
                       402,
                       "Array items are not unique (indices " + std::to_string(i) + " and " +
                           std::to_string(j) + ")");
        }
    }
}

void Walker::objects(json::Value const& instance, json::Object const& s) {
    auto const& members = instance.as_object();
    counts(s, members.size(), kPropertiesRule);
    if (auto const* r = s.find("required"); r && r->is_array()) {
        std::uint64_t index = 0;
        for (auto const& name : r->as_array()) {
            if (!name.is_string()) continue;
            if (!members.contains(name.as_string())) {
                auto const& n = name.as_string();
                push_error("required", "required", params_of({{"missingProperty", n}, {"tv4Index", index}}),
                           "must have required property '" + n + "'", 302, "Missing required property: " + n);
            }
            ++index;
        }
    }
    auto const* properties = s.find("properties");
    if (properties && !properties->is_object()) properties = nullptr;
    // Patterns of patternProperties that compile, in schema order.
    std::vector<std::pair<std::string, platform::regex::Regex>> patterns;
    json::Object const* pattern_schemas = nullptr;
    if (auto const* pp = s.find("patternProperties"); pp && pp->is_object()) {
        pattern_schemas = &pp->as_object();
        for (auto const& m : pattern_schemas->members())
            if (auto re = compile_pattern(m.key)) patterns.emplace_back(m.key, std::move(*re));
    }
    if (auto const* ap = s.find("additionalProperties")) {
        for (auto const& m : members.members()) {
            bool listed = properties && properties->as_object().contains(m.key);
            for (std::size_t i = 0; !listed && i < patterns.size(); ++i)
                listed = patterns[i].second.is_match(m.key);
            if (listed) continue;
            if (ap->is_object()) {
                descend(m.value, *ap, m.key, {"additionalProperties"});
            } else if (ap->is_bool() && !ap->as_bool()) {
                push_error("additionalProperties", "additionalProperties",
                           params_of({{"additionalProperty", m.key}, {"tv4Path", m.key}}),
                           "must NOT have additional properties", 303, "Additional properties not allowed");
            }
        }
    }
    if (properties)
        for (auto const& p : properties->as_object().members())
            if (auto const* v = members.find(p.key)) descend(*v, p.value, p.key, {"properties", p.key});
    if (pattern_schemas) {
        for (auto const& [text, re] : patterns) {
            auto const* sub = pattern_schemas->find(text);
            for (auto const& m : members.members())
                if (re.is_match(m.key)) descend(m.value, *sub, m.key, {"patternProperties", text});
        }
    }
}

void Walker::combinators(json::Value const& instance, json::Object const& s) {
    if (auto const* e = s.find("enum"); e && e->is_array()) {
        bool found = false;
        for (auto const& v : e->as_array()) found = found || json_equal(v, instance);
        if (!found)
            push_error("enum", "enum", one_param("allowedValues", *e),
                       "must be equal to one of the allowed values", 1,
                       "No enum match for: " + compact(instance));
    }
    if (auto const* c = s.find("const"); c && !json_equal(*c, instance))
        push_error("const", "const", one_param("allowedValue", *c), "must be equal to constant", 1,
                   "No enum match for: " + compact(instance));
    if (auto const* n = s.find("not"); n && passes(instance, *n))
        push_error("not", "not", {}, "must NOT be valid", 13, "Data matches schema from " + quoted("not"));
    if (auto const* any = s.find("anyOf"); any && any->is_array()) {
        bool passed = false;
        for (auto const& sub : any->as_array())
            if ((passed = passes(instance, sub))) break;
        if (!passed)
            push_error("anyOf", "anyOf", {}, "must match a schema in anyOf", 10,
                       "Data does not match any schemas from " + quoted("anyOf"));
    }
    if (auto const* one = s.find("oneOf"); one && one->is_array()) {
        std::size_t passed = 0;
        for (auto const& sub : one->as_array()) passed += passes(instance, sub) ? 1 : 0;
        if (passed != 1) {
            bool none = passed == 0;
            push_error("oneOf", "oneOf", params_of({{"passingSchemas", nullptr}}),
                       "must match exactly one schema in oneOf", none ? 11 : 12,
                       (none ? "Data does not match any schemas from "
                             : "Data is valid against more than one schema from ") +
                           quoted("oneOf"));
        }
    }
    if (auto const* all = s.find("allOf"); all && all->is_array()) {
        auto const& subs = all->as_array();
        for (std::size_t j = 0; j < subs.size(); ++j)
            descend(instance, subs[j], std::nullopt, {"allOf", std::to_string(j)});
    }
}

}  // namespace

std::vector<ValidationError> validate(json::Value const& instance, json::Value const& schema) {
    std::vector<ValidationError> errors;
    Walker(errors).node(instance, schema);
    return errors;
}

bool format_checks_enabled() { return format_checks; }
void set_format_checks_enabled(bool enabled) { format_checks = enabled; }

std::string_view json_type_name(json::Value const& value) {
    switch (value.kind()) {
        case json::Kind::Null: return "null";
        case json::Kind::Bool: return "boolean";
        case json::Kind::UInt:
        case json::Kind::Int:
        case json::Kind::Float: return "number";
        case json::Kind::String: return "string";
        case json::Kind::Array: return "array";
        case json::Kind::Object: return "object";
    }
    return "null";
}

bool type_matches(json::Value const& instance, std::string_view type_name) {
    if (type_name == "integer") {
        if (instance.is_uint() || instance.is_int()) return true;
        if (!instance.is_float()) return false;
        double f = instance.as_float();
        return std::isfinite(f) && f == std::trunc(f);
    }
    if (type_name == "null" || type_name == "boolean" || type_name == "number" || type_name == "string" ||
        type_name == "array" || type_name == "object")
        return json_type_name(instance) == type_name;
    return false;
}

namespace {

// One pair, without looking inside containers; pushes the element pairs of
// two containers of equal size.
bool scalar_equal(json::Value const& a, json::Value const& b,
                  std::vector<std::pair<json::Value const*, json::Value const*>>& todo) {
    bool a_int = a.is_uint() || a.is_int();
    bool b_int = b.is_uint() || b.is_int();
    if (a_int || b_int) {
        // Non-negative integers are always held as unsigned, so the kinds agree.
        if (a.kind() != b.kind()) return false;
        return a.is_uint() ? a.as_uint() == b.as_uint() : a.as_int() == b.as_int();
    }
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case json::Kind::Null: return true;
        case json::Kind::Bool: return a.as_bool() == b.as_bool();
        case json::Kind::Float: return a.as_float() == b.as_float();
        case json::Kind::String: return a.as_string() == b.as_string();
        case json::Kind::Array: {
            auto const& x = a.as_array();
            auto const& y = b.as_array();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) todo.emplace_back(&x[i], &y[i]);
            return true;
        }
        case json::Kind::Object: {
            auto const& x = a.as_object();
            auto const& y = b.as_object();
            if (x.size() != y.size()) return false;
            for (auto const& m : x.members()) {
                auto const* other = y.find(m.key);
                if (!other) return false;
                todo.emplace_back(&m.value, other);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace

// Walked from a stack of its own: values read from scripts may nest deeper
// than the native stack allows.
bool json_equal(json::Value const& a, json::Value const& b) {
    std::vector<std::pair<json::Value const*, json::Value const*>> todo{{&a, &b}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (!scalar_equal(*x, *y, todo)) return false;
    }
    return true;
}

std::optional<std::pair<std::size_t, std::size_t>> find_duplicate_items(json::Array const& items) {
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t k = i; k-- > 0;)
            if (json_equal(items[k], items[i])) return std::pair(k, i);
    return std::nullopt;
}

}  // namespace domain::script::schema
