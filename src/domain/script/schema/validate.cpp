/*
 * Walks an instance and its schema together and records every failure found, worded for both ajv
 * and tv4. validate starts a Walker at node, which follows references, checks the type and hands
 * over to the method for the instance's kind and then to combinators. Those return to node through
 * descend, which adds to the same error list, or through passes, which tries a subschema with a
 * separate Walker and list. The current instance and schema paths are kept as stacks and copied
 * into each error, so whatever pushes a segment has to remove it again.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "domain/script/js/lookups.h"
#include "domain/script/js/number_format.h"
#include "domain/script/schema/deep_values.h"
#include "domain/script/schema/validation.h"
#include "platform/json/writer.h"
#include "platform/regex/regex.h"

namespace domain::script::schema {

namespace {

// Off at first and separate for each thread: switching it on in one thread leaves validations in
// others without format checks. It stays as set until changed.
thread_local bool format_checks = false;

std::string compact(json::Value const& v) { return compact_text(v); }

// Code points, or UTF-16 units (four-byte characters count twice).
std::size_t text_length(std::string_view text, bool utf16) {
    // Continuation bytes (10xxxxxx) are not counted. A lead byte of F0 or above marks a character
    // outside the first 65536, which takes two UTF-16 units, so "a" followed by an emoji is 2 code
    // points but 3 units.
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
        if (utf16 && c >= 0xF0) ++n;
    }
    return n;
}

// A count limit: a non-negative integer held as an integer.
std::optional<std::uint64_t> count_limit(json::Object const& schema, std::string_view key) {
    // A limit that is absent, negative or held as a float gives none, and the caller then skips
    // the rule.
    auto const* v = schema.find(key);
    if (!v || !v->is_uint()) return std::nullopt;
    return v->as_uint();
}

// A pattern that does not compile gives none, and callers treat it as absent instead of failing
// the instance.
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

std::string double_quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Takes its argument by value: the flagged copy goes into the flat error list, while the original
// stays unflagged for sub_errors.
ValidationError branch_copy(ValidationError e) {
    e.branch = true;
    return e;
}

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

// Five characters against a maxLength of 3 read "String is too long (5 chars), maximum 3" in tv4's
// words. The opening bracket is in the prefix and the closing one is added by `counts`, so a rule
// with an empty unit still closes it.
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

// What stays the same through a whole validation. Walkers hold it by reference, and those made in
// `passes` share it, so it has to outlive them all.
struct WalkContext {
    Dialect dialect = Dialect::ajv;
    // The document that "$ref" is looked up in; when null, the keyword is ignored.
    json::Value const* root = nullptr;
    // Receives the addresses of documents that a tv4 walk could not resolve; null when the caller
    // does not ask for them.
    std::vector<std::string>* missing = nullptr;
};

// One walk over an instance and a schema. The error list belongs to the caller; the two path
// stacks and the depth belong to the walk and are back at their earlier values whenever one of its
// methods returns.
class Walker {
public:
    // The starting depth lets a nested Walker go on counting where the outer one stands.
    Walker(std::vector<ValidationError>& errors, WalkContext const& context, std::size_t depth = 0)
        : errors_(errors), context_(context), depth_(depth) {}

    void node(json::Value const& instance, json::Value const& schema);

private:
    bool tv4() const { return context_.dialect == Dialect::tv4; }
    // Adds tv4's params to the failure just recorded.
    void tv4_params(json::Object params) { errors_.back().tv4_params = std::move(params); }

    // Records a failure at the current paths. `segment` is added to the error's own copy of the
    // schema path, not to the walk's; a boolean schema gives none because no keyword failed.
    // tv4_params changes the last error, so it has to be called right after this.
    void push_error(std::string keyword, std::optional<std::string> segment, json::Object params,
                    std::string message, std::uint64_t code, std::string tv4_message) {
        ValidationError e;
        e.instance_path = instance_path_;
        e.schema_path = schema_path_;
        if (segment) e.schema_path.push_back(std::move(*segment));
        e.message = std::move(message);
        e.tv4_message = std::move(tv4_message);
        e.params = std::move(params);
        // Compared here because the next line moves the keyword away.
        e.is_additional_properties = keyword == "additionalProperties";
        e.keyword = std::move(keyword);
        e.tv4_code = code;
        errors_.push_back(std::move(e));
    }

    // Goes one level down and restores both paths afterwards. A step that stays on the same value,
    // such as an allOf branch, gives no instance segment.
    void descend(json::Value const& instance, json::Value const& schema,
                 std::optional<std::string> instance_segment,
                 std::initializer_list<std::string> schema_segments) {
        if (instance_segment) instance_path_.push_back(std::move(*instance_segment));
        for (auto const& s : schema_segments) schema_path_.push_back(s);
        // Counted even when no segment is pushed, so a chain of references on one value also
        // reaches the limit.
        ++depth_;
        node(instance, schema);
        --depth_;
        schema_path_.resize(schema_path_.size() - schema_segments.size());
        // Moving the string out left the optional engaged, so this test still matches the push
        // above.
        if (instance_segment) instance_path_.pop_back();
    }

    // A separate check (not, anyOf, oneOf): whether the instance passes the
    // subschema; its errors go to `into` when given, with the walk's paths.
    bool passes(json::Value const& instance, json::Value const& schema,
                std::vector<ValidationError>* into = nullptr,
                std::initializer_list<std::string> schema_segments = {}) const {
        std::vector<ValidationError> scratch;
        // The nested walk writes only to `scratch`, so trying a branch leaves this walk's errors
        // untouched. It continues from the current depth; otherwise a reference looping through
        // `not` or `anyOf` would restart the count each time and never end.
        Walker w(scratch, context_, depth_ + 1);
        w.instance_path_ = instance_path_;
        w.schema_path_ = schema_path_;
        for (auto const& seg : schema_segments) w.schema_path_.push_back(seg);
        w.node(instance, schema);
        bool ok = scratch.empty();
        if (into)
            for (auto& e : scratch) into->push_back(std::move(e));
        // Without `into` the failures are dropped with `scratch`, and only the answer remains.
        return ok;
    }

    // Both limits are tested on their own, and a count equal to a limit passes. With a minimum of
    // 5 and a maximum of 2, a count of 3 fails both and records two errors.
    void counts(json::Object const& schema, std::size_t count, CountRule const& rule, char const* tv4_count) {
        std::string n = std::to_string(count);
        if (auto l = count_limit(schema, rule.max_keyword); l && count > *l) {
            push_error(rule.max_keyword, rule.max_keyword, params_of({{"limit", *l}}),
                       "must NOT have more than " + std::to_string(*l) + " " + rule.noun, rule.max_code,
                       rule.too_many + n + rule.unit + "), maximum " + std::to_string(*l));
            tv4_params(params_of({{tv4_count, std::uint64_t{count}}, {"maximum", *l}}));
        }
        if (auto l = count_limit(schema, rule.min_keyword); l && count < *l) {
            push_error(rule.min_keyword, rule.min_keyword, params_of({{"limit", *l}}),
                       "must NOT have fewer than " + std::to_string(*l) + " " + rule.noun, rule.min_code,
                       rule.too_few + n + rule.unit + "), minimum " + std::to_string(*l));
            tv4_params(params_of({{tv4_count, std::uint64_t{count}}, {"minimum", *l}}));
        }
    }

    bool check_type(json::Value const& instance, json::Object const& schema);
    void numbers(json::Value const& instance, json::Object const& schema);
    void strings(json::Value const& instance, json::Object const& schema);
    void arrays(json::Value const& instance, json::Object const& schema);
    void objects(json::Value const& instance, json::Object const& schema);
    void combinators(json::Value const& instance, json::Object const& schema);

    std::vector<ValidationError>& errors_;
    WalkContext const& context_;
    std::size_t depth_;
    std::vector<std::string> instance_path_;
    std::vector<std::string> schema_path_;
};

void Walker::node(json::Value const& instance, json::Value const& schema) {
    if (schema.is_bool()) {
        // `true` accepts everything and records nothing.
        if (!schema.as_bool())
            push_error("false schema", std::nullopt, {}, "boolean schema is false", 0,
                       "Schema does not allow any value");
        return;
    }
    // A schema that is neither a boolean nor an object sets no constraint.
    if (!schema.is_object()) return;
    // Ends the walk of a schema that refers to itself, such as {"$ref": "#"}, with an error before
    // the native stack runs out.
    if (depth_ >= kMaxValidationDepth) {
        std::string limit = std::to_string(kMaxValidationDepth);
        push_error("maxDepth", "maxDepth",
                   params_of({{"limit", json::Value(std::uint64_t{kMaxValidationDepth})}}),
                   "must NOT be nested deeper than " + limit + " levels", 0,
                   "Schema and data nested deeper than " + limit + " levels");
        return;
    }
    auto const& s = schema.as_object();
    if (auto const* ref = s.find("$ref"); ref && ref->is_string() && context_.root) {
        auto const& text = ref->as_string();
        if (auto const* target = resolve_reference(*context_.root, text)) {
            // tv4 validates against the schema referred to in place of this one, on the same path.
            if (tv4()) {
                ++depth_;
                node(instance, *target);
                --depth_;
                return;
            }
            // ajv names the failure by where the schema referred to stands.
            auto saved = schema_path_;
            // The pointer replaces the path: under "#/definitions/a" a type failure is recorded at
            // definitions, a, type, wherever the reference itself stands. Other references that
            // resolve, such as "#", keep the current path and add "$ref".
            if (text.starts_with("#/")) {
                schema_path_.clear();
                std::string_view rest = std::string_view(text).substr(2);
                while (true) {
                    auto slash = rest.find('/');
                    std::string seg(rest.substr(0, slash));
                    // "~1" is replaced before "~0", so that "~01" ends as "~1"; the other way
                    // round it would become "/".
                    for (std::size_t k; (k = seg.find("~1")) != std::string::npos;) seg.replace(k, 2, "/");
                    for (std::size_t k; (k = seg.find("~0")) != std::string::npos;) seg.replace(k, 2, "~");
                    schema_path_.push_back(std::move(seg));
                    if (slash == std::string_view::npos) break;
                    rest.remove_prefix(slash + 1);
                }
                // No segments are added, as the path is already set; the call is there for the
                // depth count.
                descend(instance, *target, std::nullopt, {});
            } else {
                descend(instance, *target, std::nullopt, {"$ref"});
            }
            schema_path_ = std::move(saved);
        } else if (tv4()) {
            // tv4 accepts the instance when a reference cannot be resolved, and the caller learns
            // what was needed: "other.json#/a" is noted as "other.json", once however often it
            // occurs. References inside the same document are not noted.
            if (context_.missing && !text.starts_with("#")) {
                std::string url = text.substr(0, text.find('#'));
                if (std::find(context_.missing->begin(), context_.missing->end(), url) ==
                    context_.missing->end())
                    context_.missing->push_back(url);
            }
            return;
        }
    }
    // A wrong type ends the check of this schema, so a string given for a number yields the type
    // error alone and none from the other keywords beside it.
    if (!check_type(instance, s)) return;
    if (instance.is_number()) numbers(instance, s);
    if (instance.is_string()) strings(instance, s);
    // Placed outside the string check because check_format also has rules for numbers.
    if (format_checks) {
        if (auto const* f = s.find("format");
            f && f->is_string() && !check_format(instance, f->as_string())) {
            auto const& name = f->as_string();
            push_error("format", "format", params_of({{"format", name}}),
                       "must match format " + double_quoted(name), 0,
                       "Format validation failed (" + name + ")");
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
    // A `type` without any string in it, such as an empty array, sets no constraint.
    if (names.empty()) return true;
    for (auto const& n : names)
        if (type_matches(instance, n)) return true;
    // For ["string", "null"] ajv's text lists "string,null" and tv4's "string/null".
    std::string commas, slashes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        commas += (i ? "," : "") + names[i];
        slashes += (i ? "/" : "") + names[i];
    }
    // ajv's param keeps the form the schema used: the array when it was one, otherwise the single
    // name.
    json::Value type_param = t->is_array() ? deep_copy(*t) : json::Value(commas);
    push_error("type", "type", params_of({{"type", type_param}}), "must be " + commas, 0,
               "Invalid type: " + std::string(json_type_name(instance)) + " (expected " + slashes + ")");
    tv4_params(params_of({{"type", std::string(json_type_name(instance))}, {"expected", slashes}}));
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
    // The comparisons have no captures, so they convert to plain function pointers. Each tells
    // whether the bound is broken: with a maximum of 5, the value 5 passes and 6 fails.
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
        // Draft 4 has only the boolean form of the exclusive bounds.
        if (tv4() && std::string_view(b.keyword).starts_with("exclusive")) continue;
        std::string limit = compact(*m);
        push_error(b.keyword, b.keyword, params_of({{"comparison", b.comparison}, {"limit", *m}}),
                   std::string("must be ") + b.comparison + " " + limit, b.code,
                   "Value " + compact(instance) + b.tv4_words + limit);
        // "inimum" leaves out the first letter so that it matches both "minimum" and
        // "exclusiveMinimum".
        bool lower = std::string_view(b.keyword).ends_with("inimum");
        tv4_params(params_of({{"value", instance}, {lower ? "minimum" : "maximum", *m}}));
    }
    // Draft 4's boolean form: the bound itself excluded.
    for (auto [bound, flag, lower] : {std::tuple{"minimum", "exclusiveMinimum", true},
                                      std::tuple{"maximum", "exclusiveMaximum", false}}) {
        auto const* m = s.find(bound);
        auto const* e = s.find(flag);
        // Only equality is tested here, since a value beyond the bound has already failed in the
        // loop above. With minimum 5 and exclusiveMinimum true, 5 fails here and 4 failed there,
        // so neither is reported twice.
        if (!m || !m->is_number() || !e || !e->is_bool() || !e->as_bool() || x != m->to_double()) continue;
        std::string limit = compact(*m);
        push_error(flag, flag, params_of({{"comparison", lower ? ">" : "<"}, {"limit", *m}}),
                   std::string("must be ") + (lower ? ">" : "<") + " " + limit, lower ? 102 : 104,
                   "Value " + compact(instance) +
                       (lower ? " is equal to exclusive minimum " : " is equal to exclusive maximum ") +
                       limit);
        tv4_params(params_of({{"value", instance}, {lower ? "minimum" : "maximum", *m}}));
    }
    auto const* d = s.find("multipleOf");
    // tv4 also reads draft 3's divisibleBy.
    if (!d && tv4()) d = s.find("divisibleBy");
    // A divisor of zero is skipped, which keeps the division below defined.
    if (d && d->is_number() && d->to_double() != 0) {
        double divisor = d->to_double();
        double q = x / divisor;
        // The tolerance absorbs binary rounding: 0.3 / 0.1 gives about 2.9999999999999996, close
        // enough to 3 to pass, while 0.35 / 0.1 is half a step away and fails.
        if (std::fabs(q - std::round(q)) > 1e-9) {
            std::string text = js::plain_number_text(divisor);
            push_error("multipleOf", "multipleOf", params_of({{"multipleOf", divisor}}),
                       "must be multiple of " + text, 100,
                       "Value " + compact(instance) + " is not a multiple of " + text);
            tv4_params(params_of({{"value", instance}, {"multipleOf", *d}}));
            // tv4 gives this failure the path of the schema itself.
            if (tv4()) errors_.back().schema_path = schema_path_;
        }
    }
}

void Walker::strings(json::Value const& instance, json::Object const& s) {
    auto const& text = instance.as_string();
    // tv4 measures in UTF-16 units and ajv in code points, so the same text can pass a maxLength
    // in one dialect and fail it in the other.
    std::size_t length = text_length(text, tv4());
    counts(s, length, kLengthRule, "length");
    if (auto const* p = s.find("pattern"); p && p->is_string()) {
        auto re = compile_pattern(p->as_string());
        if (re && !re->is_match(text)) {
            push_error("pattern", "pattern", params_of({{"pattern", p->as_string()}}),
                       "must match pattern " + double_quoted(p->as_string()), 202,
                       "String does not match pattern: " + p->as_string());
            tv4_params(params_of({{"pattern", p->as_string()}}));
        }
    }
}

void Walker::arrays(json::Value const& instance, json::Object const& s) {
    auto const& items = instance.as_array();
    counts(s, items.size(), kItemsRule, "length");
    if (auto const* it = s.find("items")) {
        if (it->is_array()) {
            auto const& tuple = it->as_array();
            // Stops at the shorter of the two: items without a schema are left to additionalItems,
            // and schemas without an item are not applied.
            for (std::size_t j = 0; j < std::min(tuple.size(), items.size()); ++j)
                descend(items[j], tuple[j], std::to_string(j), {"items", std::to_string(j)});
            if (auto const* more = s.find("additionalItems")) {
                for (std::size_t j = tuple.size(); j < items.size(); ++j) {
                    if (more->is_bool() && !more->as_bool()) {
                        instance_path_.push_back(std::to_string(j));
                        push_error("additionalItems", "additionalItems",
                                   params_of({{"limit", std::uint64_t{tuple.size()}}}),
                                   "must NOT have more than " + std::to_string(tuple.size()) + " items", 403,
                                   "Additional items not allowed");
                        instance_path_.pop_back();
                        // With one tuple schema and three items, tv4 records a failure for item 1
                        // and one for item 2, ajv only the first. The break comes after the pop,
                        // so the instance path is restored either way.
                        if (!tv4()) break;
                    } else if (more->is_object()) {
                        descend(items[j], *more, std::to_string(j), {"additionalItems"});
                    }
                }
            }
        } else {
            for (std::size_t j = 0; j < items.size(); ++j)
                descend(items[j], *it, std::to_string(j), {"items"});
        }
    }
    if (auto const* c = s.find("contains"); c && !tv4()) {
        bool any = false;
        // Items after the first match are not tried. An empty array has no match and therefore
        // fails.
        for (auto const& item : items) any = any || passes(item, *c);
        if (!any)
            push_error("contains", "contains", params_of({{"minContains", std::uint64_t{1}}}),
                       "must contain at least 1 valid item(s)", 0, "");
    }
    if (auto const* u = s.find("uniqueItems"); u && u->is_bool() && u->as_bool()) {
        if (auto pair = find_duplicate_items(items)) {
            // `i` is the earlier index and `j` the later, but ajv's params name them the other way
            // round: for [1, 2, 1] the message says 0 and 2, and the params hold i = 2 and j = 0.
            auto [i, j] = *pair;
            push_error("uniqueItems", "uniqueItems",
                       params_of({{"i", std::uint64_t{j}}, {"j", std::uint64_t{i}}}),
                       "must NOT have duplicate items (items ## " + std::to_string(i) + " and " +
                           std::to_string(j) + " are identical)",
                       402,
                       "Array items are not unique (indices " + std::to_string(i) + " and " +
                           std::to_string(j) + ")");
            tv4_params(params_of({{"match1", std::uint64_t{i}}, {"match2", std::uint64_t{j}}}));
        }
    }
}

void Walker::objects(json::Value const& instance, json::Object const& s) {
    auto const& members = instance.as_object();
    counts(s, members.size(), kPropertiesRule, "propertyCount");
    if (auto const* r = s.find("required"); r && r->is_array()) {
        // The position among the string entries: an entry of another kind is skipped before the
        // counter moves.
        std::uint64_t index = 0;
        for (auto const& name : r->as_array()) {
            if (!name.is_string()) continue;
            if (!members.contains(name.as_string())) {
                auto const& n = name.as_string();
                push_error("required", "required", params_of({{"missingProperty", n}, {"tv4Index", index}}),
                           "must have required property '" + n + "'", 302, "Missing required property: " + n);
                tv4_params(params_of({{"key", n}}));
            }
            ++index;
        }
    }
    auto const* properties = s.find("properties");
    // A `properties` that is not an object is treated as absent, so the uses below need only a
    // null test.
    if (properties && !properties->is_object()) properties = nullptr;
    // Patterns of patternProperties that compile, in schema order.
    std::vector<std::pair<std::string, platform::regex::Regex>> patterns;
    json::Object const* pattern_schemas = nullptr;
    // Compiled once here and used twice: to decide which members are additional, and to check the
    // matching ones. A pattern that does not compile takes part in neither.
    if (auto const* pp = s.find("patternProperties"); pp && pp->is_object()) {
        pattern_schemas = &pp->as_object();
        for (auto const& m : pattern_schemas->members())
            if (auto re = compile_pattern(m.key)) patterns.emplace_back(m.key, std::move(*re));
    }
    // A member is additional when `properties` does not list it and no pattern matches its name.
    // These errors are recorded before those of the listed properties, so moving the block changes
    // the order that callers see.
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
                tv4_params(params_of({{"key", m.key}}));
            }
        }
    }
    if (properties)
        for (auto const& p : properties->as_object().members())
            if (auto const* v = members.find(p.key)) descend(*v, p.value, p.key, {"properties", p.key});
    if (pattern_schemas) {
        for (auto const& [text, re] : patterns) {
            // Never null, because each text was taken from a key of this same object. A member
            // that matches several patterns is checked against each of their schemas.
            auto const* sub = pattern_schemas->find(text);
            for (auto const& m : members.members())
                if (re.is_match(m.key)) descend(m.value, *sub, m.key, {"patternProperties", text});
        }
    }
    if (auto const* deps = s.find("dependencies"); deps && deps->is_object()) {
        for (auto const& d : deps->as_object().members()) {
            // A dependency takes effect only when its own key is present.
            if (!members.contains(d.key)) continue;
            if (d.value.is_array() || (tv4() && d.value.is_string())) {
                // Holds tv4's single name as a list of one, so that both forms run through the
                // same loop; `needed` refers to it and so it has to outlive that loop.
                json::Array one;
                if (d.value.is_string()) one.push_back(d.value);
                auto const& needed = d.value.is_string() ? one : d.value.as_array();
                // Every needed name, not just the missing ones. With {"a": ["b", "c"]} and only
                // "a" present, two errors are recorded, for b and for c, and both list "b, c".
                std::string list;
                for (std::size_t i = 0; i < needed.size(); ++i)
                    if (needed[i].is_string()) list += (list.empty() ? "" : ", ") + needed[i].as_string();
                std::uint64_t index = 0;
                for (auto const& n : needed) {
                    if (n.is_string() && !members.contains(n.as_string())) {
                        auto const& name = n.as_string();
                        push_error(
                            "dependencies", "dependencies",
                            params_of({{"property", d.key},
                                       {"missingProperty", name},
                                       {"depsCount", std::uint64_t{needed.size()}},
                                       {"deps", list}}),
                            "must have property " + list + " when property " + d.key + " is present", 304,
                            "Dependency failed - key must exist: " + name + " (due to key: " + d.key + ")");
                        auto& e = errors_.back();
                        if (tv4()) {
                            // tv4's path goes on to the entry itself: dependencies, the key, then
                            // the position.
                            e.schema_path.push_back(d.key);
                            e.schema_path.push_back(std::to_string(index));
                        }
                        tv4_params(params_of({{"key", d.key}, {"missing", name}}));
                    }
                    // Moves for entries of any kind, so it is the true position in the array.
                    ++index;
                }
            } else if (d.value.is_object() || d.value.is_bool()) {
                // A schema dependency applies to the whole object, so the instance path does not
                // change.
                descend(instance, d.value, std::nullopt, {"dependencies", d.key});
            }
        }
    }
}

void Walker::combinators(json::Value const& instance, json::Object const& s) {
    if (auto const* e = s.find("enum"); e && e->is_array()) {
        bool found = false;
        // Stops comparing after the first equal value.
        for (auto const& v : e->as_array()) found = found || json_equal(v, instance);
        if (!found) {
            push_error("enum", "enum", one_param("allowedValues", *e),
                       "must be equal to one of the allowed values", 1,
                       "No enum match for: " + compact(instance));
            tv4_params(params_of({{"value", compact(instance)}}));
            // tv4 names the type keyword's path for this failure.
            if (tv4()) errors_.back().schema_path.back() = "type";
        }
    }
    // tv4 reads draft 4, which has no const.
    if (auto const* c = s.find("const"); c && !tv4() && !json_equal(*c, instance))
        push_error("const", "const", one_param("allowedValue", *c), "must be equal to constant", 1,
                   "No enum match for: " + compact(instance));
    // The subschema's own failures are dropped, since failing it is what `not` asks for.
    if (auto const* n = s.find("not"); n && passes(instance, *n))
        push_error("not", "not", {}, "must NOT be valid", 13,
                   "Data matches schema from " + double_quoted("not"));
    // The branches' own failures come before the anyOf or oneOf one (as
    // ajv lists them) and are its tv4 subErrors.
    if (auto const* any = s.find("anyOf"); any && any->is_array()) {
        bool passed = false;
        std::vector<ValidationError> branches;
        auto const& subs = any->as_array();
        // Ends at the first branch that passes; failures gathered from earlier branches are then
        // thrown away with the list.
        for (std::size_t j = 0; j < subs.size() && !passed; ++j) {
            auto at = std::to_string(j);
            // tv4 writes a branch's part of the schema path twice.
            passed = tv4() ? passes(instance, subs[j], &branches, {"anyOf", at, "anyOf", at})
                           : passes(instance, subs[j], &branches, {"anyOf", at});
        }
        if (!passed) {
            // ajv shows the branch failures in the flat list too, as flagged copies. They are
            // copied before `branches` is moved into the summary error below.
            if (!tv4())
                for (auto const& b : branches) errors_.push_back(branch_copy(b));
            push_error("anyOf", "anyOf", {}, "must match a schema in anyOf", 10,
                       "Data does not match any schemas from " + double_quoted("anyOf"));
            errors_.back().sub_errors = std::move(branches);
        }
    }
    if (auto const* one = s.find("oneOf"); one && one->is_array()) {
        std::vector<ValidationError> branches;
        json::Array passing;
        auto const& subs = one->as_array();
        // All branches are tried, unlike anyOf, because a second match is a failure as well.
        for (std::size_t j = 0; j < subs.size(); ++j)
            if (passes(instance, subs[j], &branches, {"oneOf", std::to_string(j)}))
                passing.push_back(std::uint64_t{j});
        if (passing.size() != 1) {
            bool none = passing.empty();
            // When several branches pass, failures of the others do not explain the error, so they
            // stay out of the flat list.
            if (none && !tv4())
                for (auto const& b : branches) errors_.push_back(branch_copy(b));
            std::string indices;
            json::Object tv4_indices;
            if (!none) {
                // Here at least two branches passed, as zero and one are ruled out, so both
                // entries exist. They are read before `passing` is moved into the params. With
                // branches 0 and 2 passing, the text ends in ": indices 0 and 2" and the code is
                // 12.
                auto first = passing[0].as_uint(), second = passing[1].as_uint();
                indices = ": indices " + std::to_string(first) + " and " + std::to_string(second);
                tv4_indices = params_of({{"index1", first}, {"index2", second}});
            }
            json::Value passing_value = none ? json::Value(nullptr) : json::Value(std::move(passing));
            push_error("oneOf", "oneOf", params_of({{"passingSchemas", passing_value}}),
                       "must match exactly one schema in oneOf", none ? 11 : 12,
                       (none ? "Data does not match any schemas from " + double_quoted("oneOf")
                             : "Data is valid against more than one schema from " + double_quoted("oneOf") +
                                   indices));
            tv4_params(std::move(tv4_indices));
            // tv4 keeps the branch failures only when none passed.
            if (none || !tv4()) errors_.back().sub_errors = std::move(branches);
        }
    }
    if (auto const* cond = s.find("if"); cond && !tv4()) {
        // Failures of the condition only select the branch and are never recorded. Without a
        // schema for the selected branch nothing more is checked.
        bool holds = passes(instance, *cond);
        char const* branch = holds ? "then" : "else";
        if (auto const* next = s.find(branch)) {
            // A longer list after the descent is how a failure of the branch is noticed; the `if`
            // error then follows the branch's own errors.
            std::size_t before = errors_.size();
            descend(instance, *next, std::nullopt, {branch});
            if (errors_.size() > before)
                push_error("if", "if", params_of({{"failingKeyword", branch}}),
                           std::string("must match \"") + branch + "\" schema", 0, "");
        }
    }
    // Branches record straight into the walk's list, so allOf needs no summary error and one
    // instance may collect failures from several branches.
    if (auto const* all = s.find("allOf"); all && all->is_array()) {
        auto const& subs = all->as_array();
        for (std::size_t j = 0; j < subs.size(); ++j)
            descend(instance, subs[j], std::nullopt, {"allOf", std::to_string(j)});
    }
}

}  // namespace

// An empty result means the instance is valid. The schema also serves as the root for its own "#"
// references, and `missing` may be null.
std::vector<ValidationError> validate(json::Value const& instance, json::Value const& schema, Dialect dialect,
                                      std::vector<std::string>* missing) {
    std::vector<ValidationError> errors;
    WalkContext context{dialect, &schema, missing};
    Walker(errors, context).node(instance, schema);
    return errors;
}

// The result points into `root` and is valid only while that value lives unchanged. "#" alone
// gives the root; a reference to another document, or a path that leads nowhere, gives null.
json::Value const* resolve_reference(json::Value const& root, std::string_view reference) {
    if (!reference.starts_with('#')) return nullptr;
    std::string_view pointer = reference.substr(1);
    json::Value const* at = &root;
    // Each round takes one segment and leaves the rest either empty or starting with "/". Text
    // such as "#name", which has no slash, gives null.
    while (!pointer.empty()) {
        if (pointer.front() != '/') return nullptr;
        pointer.remove_prefix(1);
        auto cut = pointer.find('/');
        std::string segment(pointer.substr(0, cut));
        pointer = cut == std::string_view::npos ? std::string_view{} : pointer.substr(cut);
        // Reads from left to right and steps past each replaced character, so "a~1b" becomes "a/b"
        // and "~01" becomes "~1", which is not decoded a second time.
        for (std::size_t i = 0; (i = segment.find('~', i)) != std::string::npos; ++i)
            segment.replace(i, 2, i + 1 < segment.size() && segment[i + 1] == '1' ? "/" : "~");
        if (at->is_object()) {
            at = at->as_object().find(segment);
        } else if (at->is_array()) {
            auto index = js::decimal_index(segment);
            // An index has to read as a decimal number within the array; anything else ends in the
            // null test below.
            at = index && *index < at->as_array().size() ? &at->as_array()[*index] : nullptr;
        } else {
            return nullptr;
        }
        if (!at) return nullptr;
    }
    return at;
}

bool format_checks_enabled() { return format_checks; }
void set_format_checks_enabled(bool enabled) { format_checks = enabled; }

// The three number kinds all answer "number". "integer" is never returned, which is why
// type_matches handles it separately.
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
        // A float without a fraction is an integer too: 2.0 matches and 2.5 does not. Infinity
        // equals its own truncation, so it needs the separate finite test.
        if (instance.is_uint() || instance.is_int()) return true;
        if (!instance.is_float()) return false;
        double f = instance.as_float();
        return std::isfinite(f) && f == std::trunc(f);
    }
    if (type_name == "null" || type_name == "boolean" || type_name == "number" || type_name == "string" ||
        type_name == "array" || type_name == "object")
        return json_type_name(instance) == type_name;
    // An unknown type name matches no value.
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
        // The kinds are equal at this point, so testing `a` alone decides how both are read.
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
            // Only pointers are kept, so both values have to stay in place until the comparison
            // ends.
            for (std::size_t i = 0; i < x.size(); ++i) todo.emplace_back(&x[i], &y[i]);
            return true;
        }
        case json::Kind::Object: {
            auto const& x = a.as_object();
            auto const& y = b.as_object();
            // With equal sizes and every key of one found in the other, the key sets are the same;
            // the order of members does not matter.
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
    // Starts with the two roots. Each round settles one pair and may add the pairs inside it; the
    // first difference ends the walk, and an empty stack means that none was found.
    std::vector<std::pair<json::Value const*, json::Value const*>> todo{{&a, &b}};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        if (!scalar_equal(*x, *y, todo)) return false;
    }
    return true;
}

// Gives the earlier index first. The search takes the first item that repeats one before it and
// pairs it with the nearest equal: [1, 2, 1, 1] gives 0 and 2. Without duplicates each item is
// compared with all before it, so the cost grows with the square of the length.
std::optional<std::pair<std::size_t, std::size_t>> find_duplicate_items(json::Array const& items) {
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t k = i; k-- > 0;)
            if (json_equal(items[k], items[i])) return std::pair(k, i);
    return std::nullopt;
}

}  // namespace domain::script::schema
