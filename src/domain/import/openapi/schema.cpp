#include "domain/import/openapi/schema.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace domain::import::openapi {

namespace {

using platform::json::Object;

// RFC 6901 array index: digits with one optional '+', below the length.
std::optional<std::size_t> array_index(std::string_view segment, std::size_t length) {
    if (segment.starts_with('+')) segment.remove_prefix(1);
    if (segment.empty()) return std::nullopt;
    std::size_t n = 0;
    for (char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
        // Once past the length it can only grow, so this also stops overflow.
        if (n >= length) return std::nullopt;
    }
    return n;
}

std::string unescape_segment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '~' && i + 1 < segment.size() && segment[i + 1] == '1') {
            out.push_back('/');
            ++i;
        } else {
            out.push_back(segment[i]);
        }
    }
    std::string done;
    done.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '~' && i + 1 < out.size() && out[i + 1] == '0') {
            done.push_back('~');
            ++i;
        } else {
            done.push_back(out[i]);
        }
    }
    return done;
}

Value const* walk_pointer(std::string_view pointer, Value const& document) {
    Value const* node = &document;
    std::size_t start = 0;
    while (true) {
        auto slash = pointer.find('/', start);
        auto segment = unescape_segment(
            pointer.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (node->is_array()) {
            auto const& items = node->as_array();
            if (items.empty()) return nullptr;
            auto index = array_index(segment, items.size());
            if (!index) return nullptr;
            node = &items[*index];
        } else if (node->is_object()) {
            node = node->as_object().find(segment);
            if (!node) return nullptr;
        } else {
            return nullptr;
        }
        if (slash == std::string_view::npos) return node;
        start = slash + 1;
    }
}

Value const* schema_member(Value const& value, std::string_view key) { return value.find(key); }

bool is_non_empty_array(Value const* v) { return v && v->is_array() && !v->as_array().empty(); }

// How many values `value` holds, itself included, counting no further than
// `limit`.
std::size_t node_count(Value const& value, std::size_t limit) {
    std::size_t count = 0;
    std::vector<Value const*> pending{&value};
    while (!pending.empty() && count < limit) {
        auto const* v = pending.back();
        pending.pop_back();
        ++count;
        if (v->is_array())
            for (auto const& e : v->as_array()) pending.push_back(&e);
        else if (v->is_object())
            for (auto const& m : v->as_object()) pending.push_back(&m.value);
    }
    return count;
}

// A copy of a value the schema gives, paid for by its size: one named by many
// properties would otherwise be copied into the sample once per property.
// The value that uses up the budget is still copied whole.
Value budgeted_copy(Value const& value, SampleBudget& budget) {
    budget.remaining -= std::min(budget.remaining, node_count(value, budget.remaining + 1) - 1);
    return value;
}

Value const& empty_schema() {
    static Value const empty{Object{}};
    return empty;
}

}  // namespace

Value const& resolve_ref(Value const& value, Value const& document) {
    Value const* current = &value;
    std::unordered_set<std::string_view> met;
    while (true) {
        auto const* ref = schema_member(*current, "$ref");
        if (!ref || !ref->is_string()) break;
        std::string_view text = ref->as_string();
        if (met.size() == kMaxReferenceChain || !met.insert(text).second) break;
        if (text.size() < 2 || !text.starts_with("#/")) break;
        auto const* target = walk_pointer(text.substr(2), document);
        if (!target) break;
        current = target;
    }
    return *current;
}

std::optional<std::string> schema_type(Value const& schema) {
    auto const* type = schema_member(schema, "type");
    if (!type) return std::nullopt;
    if (type->is_string()) return type->as_string();
    if (type->is_array()) {
        for (auto const& t : type->as_array())
            if (t.is_string() && t.as_string() != "null") return t.as_string();
    }
    return std::nullopt;
}

Value sample_value(Value const& schema, Value const& document, int depth) {
    SampleBudget budget;
    return sample_value(schema, document, depth, budget);
}

Value sample_value(Value const& schema, Value const& document, int depth, SampleBudget& budget) {
    // The nulls at the depth limit count too: a wide schema makes most of them.
    if (budget.remaining == 0) return nullptr;
    --budget.remaining;
    if (depth >= kSampleDepthLimit) return nullptr;
    auto const& resolved = resolve_ref(schema, document);
    if (resolved.is_object()) {
        auto const& object = resolved.as_object();
        if (object.contains("$ref")) return nullptr;
        if (auto const* v = object.find("example")) return budgeted_copy(*v, budget);
        if (auto const* v = object.find("default")) return budgeted_copy(*v, budget);
        if (auto const* v = object.find("enum"); is_non_empty_array(v))
            return budgeted_copy(v->as_array().front(), budget);
        if (auto const* v = first_listed_example(resolved)) return budgeted_copy(*v, budget);
    }
    auto type = schema_type(resolved);
    if (type == "array") {
        auto const* items = schema_member(resolved, "items");
        platform::json::Array one;
        one.push_back(sample_value(items ? *items : empty_schema(), document, depth + 1, budget));
        return one;
    }
    if (type == "object") return sample_object(resolved, document, depth, budget);
    if (type == "string") return sample_string(resolved);
    if (type == "number" || type == "integer") return Value(0);
    if (type == "boolean") return true;
    if (schema_member(resolved, "properties")) return sample_object(resolved, document, depth, budget);
    return nullptr;
}

Value sample_object(Value const& schema, Value const& document, int depth, SampleBudget& budget) {
    Object sample;
    auto const* properties = schema_member(schema, "properties");
    if (!properties || !properties->is_object() || properties->as_object().empty()) return sample;
    // A recursive schema meets the same object at every level: read its
    // required names once.
    auto [entry, fresh] = budget.required_by_schema.try_emplace(&schema);
    auto& required = entry->second;
    if (fresh) {
        if (auto const* r = schema_member(schema, "required"); r && r->is_array())
            for (auto const& name : r->as_array())
                if (name.is_string()) required.insert(name.as_string());
    }
    for (bool want_required : {true, false}) {
        for (auto const& [name, property] : properties->as_object()) {
            if (required.contains(name) != want_required) continue;
            sample.set(name, sample_value(property, document, depth + 1, budget));
        }
    }
    return sample;
}

std::unordered_set<std::string> required_names(Value const& schema) {
    std::unordered_set<std::string> names;
    if (auto const* r = schema_member(schema, "required"); r && r->is_array())
        for (auto const& n : r->as_array())
            if (n.is_string()) names.insert(n.as_string());
    return names;
}

Value const* first_listed_example(Value const& schema) {
    auto const* examples = schema_member(schema, "examples");
    return is_non_empty_array(examples) ? &examples->as_array().front() : nullptr;
}

Value const* first_named_example(Value const& holder, Value const& document) {
    auto const* examples = schema_member(holder, "examples");
    if (!examples || !examples->is_object() || examples->as_object().empty()) return nullptr;
    // An entry may name a shared example of the document's components.
    return schema_member(resolve_ref(examples->as_object().begin()->value, document), "value");
}

std::string sample_string(Value const& schema) {
    auto const* format = schema_member(schema, "format");
    if (!format || !format->is_string()) return "string";
    auto const& f = format->as_string();
    if (f == "date") return "1970-01-01";
    if (f == "date-time") return "1970-01-01T00:00:00Z";
    if (f == "uuid") return "00000000-0000-0000-0000-000000000000";
    if (f == "byte") return "base64string";
    if (f == "uri" || f == "url" || f == "iri") return "https://example.com";
    if (f == "email") return "user@example.com";
    return "string";
}

}  // namespace domain::import::openapi
