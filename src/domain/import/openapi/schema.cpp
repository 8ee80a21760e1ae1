#include "domain/import/openapi/schema.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/import/fields.h"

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

bool is_read_only(Value const& property, Value const& document) {
    // A reference may carry the flag beside it (3.1) or in the schema it names.
    for (auto const* schema : {&property, &resolve_ref(property, document)})
        if (flag_field(*schema, "readOnly").value_or(false)) return true;
    return false;
}

namespace {

bool has_type(Value const& schema, std::string_view wanted) {
    auto const* type = schema_member(schema, "type");
    if (!type) return false;
    if (type->is_string()) return type->as_string() == wanted;
    if (type->is_array())
        for (auto const& t : type->as_array())
            if (t.is_string() && t.as_string() == wanted) return true;
    return false;
}

bool is_nullable(Value const& schema) {
    auto const* flag = schema_member(schema, "nullable");
    return (flag && flag->is_bool() && flag->as_bool()) || has_type(schema, "null");
}

Value const* combinator(Value const& schema, std::string_view key) {
    auto const* parts = schema_member(schema, key);
    return is_non_empty_array(parts) ? parts : nullptr;
}

bool has_combinator(Value const& schema) {
    return combinator(schema, "allOf") || combinator(schema, "oneOf") || combinator(schema, "anyOf");
}

// The value a schema gives as written: example, default, const, the first
// enum value or the first listed example.
Value const* given_value(Value const& schema) {
    if (!schema.is_object()) return nullptr;
    auto const& object = schema.as_object();
    for (auto const* key : {"example", "default", "const"})
        if (auto const* v = object.find(key)) return v;
    if (auto const* v = object.find("enum"); is_non_empty_array(v)) return &v->as_array().front();
    return first_listed_example(schema);
}

// A value of the type holding nothing below it, where a sample stops.
Value bare_value(Value const& schema, std::optional<std::string> const& type) {
    if (type == "array") return platform::json::Array{};
    if (type == "object") return Object{};
    if (type == "string") return sample_string(schema);
    if (type == "number" || type == "integer") return Value(0);
    if (type == "boolean") return true;
    if (schema_member(schema, "properties") || has_combinator(schema)) return Object{};
    if (schema_member(schema, "items")) return platform::json::Array{};
    return nullptr;
}

// Parts of allOf merge member by member; an object outweighs a value of
// another kind, and of two other values the later one that is not null wins.
void merge_objects(Object& into, Object const& from) {
    for (auto const& [key, value] : from) {
        auto* have = into.find(key);
        if (have && have->is_object() && value.is_object())
            merge_objects(have->as_object(), value.as_object());
        else
            into.set(key, value);
    }
}

void merge_sample(std::optional<Value>& into, Value part) {
    if (!into) {
        into = std::move(part);
    } else if (into->is_object() && part.is_object()) {
        merge_objects(into->as_object(), part.as_object());
    } else if (!into->is_object() && !part.is_null()) {
        into = std::move(part);
    }
}

// The schema a discriminator mapping names: a "#/..." reference, or the
// name of a schema of the document's components.
Value const* mapping_target(Value const& text, Value const& document) {
    if (!text.is_string()) return nullptr;
    std::string_view ref = text.as_string();
    Value const* target = nullptr;
    if (ref.starts_with("#/")) {
        target = walk_pointer(ref.substr(2), document);
    } else if (!ref.empty() && ref.find_first_of("/#") == std::string_view::npos) {
        if (auto const* components = schema_member(document, "components"))
            if (auto const* schemas = schema_member(*components, "schemas")) target = schemas->find(ref);
    }
    return target ? &resolve_ref(*target, document) : nullptr;
}

// The schema of the property `name` in `schema`: among its own properties,
// else among those of its allOf parts, each part looked at once.
Value const* property_schema(Value const& schema, std::string_view name, Value const& document) {
    std::vector<Value const*> pending{&resolve_ref(schema, document)};
    std::unordered_set<Value const*> seen;
    while (!pending.empty()) {
        auto const* current = pending.back();
        pending.pop_back();
        if (!seen.insert(current).second) continue;
        if (auto const* properties = schema_member(*current, "properties");
            properties && properties->is_object())
            if (auto const* property = properties->find(name)) return property;
        if (auto const* parts = combinator(*current, "allOf"))
            for (auto it = parts->as_array().rbegin(); it != parts->as_array().rend(); ++it)
                pending.push_back(&resolve_ref(*it, document));
    }
    return nullptr;
}

// Whether a property whose schema may fix its value (by const or enum)
// can hold `value`.
bool allows(Value const& property, std::string_view value, Value const& document) {
    auto const& resolved = resolve_ref(property, document);
    if (auto const* fixed = schema_member(resolved, "const"))
        return fixed->is_string() && fixed->as_string() == value;
    if (auto const* choices = schema_member(resolved, "enum"); is_non_empty_array(choices))
        return std::any_of(choices->as_array().begin(), choices->as_array().end(),
                           [&](Value const& v) { return v.is_string() && v.as_string() == value; });
    return true;
}

// The discriminator values that name schemas: a schema's key in the
// mapping, else its name among the component schemas. Each table is built
// once, as a document may name its schemas in many places.
class DiscriminatorNames {
public:
    explicit DiscriminatorNames(Value const& document) : document_(document) {}

    struct Name {
        std::string_view value;
        bool mapped = false;  // a key of the mapping, which the API reads as the schema
    };

    std::optional<Name> of(Value const& discriminator, Value const* target) {
        auto [mapped, fresh] = mappings_.try_emplace(&discriminator);
        if (fresh)
            if (auto const* mapping = schema_member(discriminator, "mapping");
                mapping && mapping->is_object())
                for (auto const& [key, text] : mapping->as_object())
                    if (auto const* named = mapping_target(text, document_))
                        mapped->second.try_emplace(named, key);
        if (auto it = mapped->second.find(target); it != mapped->second.end()) return Name{it->second, true};
        if (!components_) {
            components_.emplace();
            auto const* components = schema_member(document_, "components");
            auto const* schemas = components ? schema_member(*components, "schemas") : nullptr;
            if (schemas && schemas->is_object())
                for (auto const& [name, schema] : schemas->as_object())
                    components_->try_emplace(&schema, name);
        }
        if (auto it = components_->find(target); it != components_->end()) return Name{it->second, false};
        return std::nullopt;
    }

    // Sets the property of `holder`'s discriminator to the value naming
    // `target`. A schema's name gives way to a value the property's own
    // schema fixes, in `target` or in `holder`; a mapping key does not, as
    // the API tells the schemas apart by it. A read-only property is not
    // sent at all.
    void name_in(Value& sample, Value const& holder, Value const* target) {
        auto const* discriminator = schema_member(holder, "discriminator");
        if (!discriminator || !sample.is_object()) return;
        auto const* property = schema_member(*discriminator, "propertyName");
        if (!property || !property->is_string() || property->as_string().empty()) return;
        auto const name = of(*discriminator, target);
        if (!name) return;
        for (auto const* owner : {target, &holder}) {
            // A schema named many times is searched once.
            auto [found, fresh] = properties_.try_emplace({owner, discriminator});
            if (fresh) found->second = property_schema(*owner, property->as_string(), document_);
            auto const* schema = found->second;
            if (!schema) continue;
            if (is_read_only(*schema, document_)) return;
            if (!name->mapped && !allows(*schema, name->value, document_)) return;
        }
        sample.as_object().set(property->as_string(), name->value);
    }

private:
    using Table = std::unordered_map<Value const*, std::string_view>;
    struct PairHash {
        std::size_t operator()(std::pair<Value const*, Value const*> const& p) const {
            return std::hash<Value const*>()(p.first) * 31 + std::hash<Value const*>()(p.second);
        }
    };
    Value const& document_;
    std::unordered_map<Value const*, Table> mappings_;
    std::optional<Table> components_;
    // The discriminator property's schema in a schema, by (schema, discriminator).
    std::unordered_map<std::pair<Value const*, Value const*>, Value const*, PairHash> properties_;
};

// The first schema a discriminator mapping names, when that is another
// schema: a body of the base type is sent as one of its subtypes.
Value const* mapped_subtype(Value const& schema, Value const& document) {
    auto const* discriminator = schema_member(schema, "discriminator");
    auto const* mapping = discriminator ? schema_member(*discriminator, "mapping") : nullptr;
    if (!mapping || !mapping->is_object() || mapping->as_object().empty()) return nullptr;
    auto const* target = mapping_target(mapping->as_object().begin()->value, document);
    return target == &schema ? nullptr : target;
}

// What a part of allOf, oneOf or anyOf takes from the schema it belongs to.
struct PartOf {
    std::optional<std::string> type;  // for a part that names none
    bool merged = false;              // of allOf: it is the base, not a subtype to switch to
};

class Sampler {
public:
    Sampler(Value const& document, SampleBudget& budget)
        : document_(document), budget_(budget), names_(document) {}

    // Nothing when the schema is one being sampled already: a recursion.
    std::optional<Value> sample(Value const& schema, int depth, PartOf const& part = {}) {
        auto const& resolved = resolve_ref(schema, document_);
        auto type = schema_type(resolved);
        if (!type) type = part.type;
        // The bare values past the budget count too: a wide schema makes most of them.
        if (budget_.remaining == 0) return bare_value(resolved, type);
        --budget_.remaining;
        if (resolved.is_object() && resolved.as_object().contains("$ref")) return nullptr;
        if (depth >= kSampleDepthLimit) return bare_value(resolved, type);
        if (auto const* v = given_value(resolved)) return budgeted_copy(*v, budget_);
        bool const alternatives = combinator(resolved, "oneOf") || combinator(resolved, "anyOf");
        // A schema of alternatives picks one of them below; a base type is
        // sent as the first subtype its mapping names.
        if (!part.merged && !alternatives)
            if (auto const* subtype = mapped_subtype(resolved, document_))
                if (auto v = sample(*subtype, depth + 1))
                    return as_subtype(resolved, *subtype, depth, type, *v);
        if (std::find(open_.begin(), open_.end(), &resolved) != open_.end()) return std::nullopt;
        open_.push_back(&resolved);
        auto value =
            has_combinator(resolved) ? combined(resolved, depth, type) : by_type(resolved, depth, type);
        if (value && !alternatives) names_.name_in(*value, resolved, &resolved);
        open_.pop_back();
        return value;
    }

    Value object(Value const& schema, int depth) {
        Object out;
        auto const* properties = schema_member(schema, "properties");
        if (!properties || !properties->is_object() || properties->as_object().empty()) return out;
        // A schema shared by many properties is met many times: read its
        // required names once.
        auto [entry, fresh] = budget_.required_by_schema.try_emplace(&schema);
        auto& required = entry->second;
        if (fresh) {
            if (auto const* r = schema_member(schema, "required"); r && r->is_array())
                for (auto const& name : r->as_array())
                    if (name.is_string()) required.insert(name.as_string());
        }
        for (bool want_required : {true, false}) {
            for (auto const& [name, property] : properties->as_object()) {
                if (required.contains(name) != want_required) continue;
                // The server sets it; a request does not send it, required or not.
                if (is_read_only(property, document_)) continue;
                if (auto value = sample(property, depth + 1)) {
                    out.set(name, std::move(*value));
                } else if (want_required) {
                    // A property the schema needs but that only repeats it.
                    auto const& recursive = resolve_ref(property, document_);
                    out.set(name, is_nullable(recursive) ? Value(nullptr)
                                                         : bare_value(recursive, schema_type(recursive)));
                }
            }
        }
        return out;
    }

private:
    // The base's own members beside the subtype's sample, and the
    // discriminator naming the subtype.
    Value as_subtype(Value const& base, Value const& subtype, int depth,
                     std::optional<std::string> const& type, Value& sampled) {
        open_.push_back(&base);
        std::optional<Value> merged;
        if (has_combinator(base))
            merged = combined(base, depth, type);
        else
            merged = by_type(base, depth, type);
        open_.pop_back();
        merge_sample(merged, std::move(sampled));
        names_.name_in(*merged, base, &subtype);
        return std::move(*merged);
    }

    Value by_type(Value const& schema, int depth, std::optional<std::string> const& type) {
        if (type == "array") {
            auto const* items = schema_member(schema, "items");
            platform::json::Array one;
            auto item = sample(items ? *items : empty_schema(), depth + 1);
            if (item) one.push_back(std::move(*item));
            return one;
        }
        if (type == "object") return object(schema, depth);
        if (type == "string") return sample_string(schema);
        if (type == "number" || type == "integer") return Value(0);
        if (type == "boolean") return true;
        if (schema_member(schema, "properties")) return object(schema, depth);
        return nullptr;
    }

    // allOf parts, the schema's own members, then the first alternative of
    // oneOf and of anyOf that does not lead back here. Nothing when every
    // part led back: the schema is then a recursion itself.
    std::optional<Value> combined(Value const& schema, int depth, std::optional<std::string> const& type) {
        std::optional<Value> merged;
        bool recursive = false;
        if (auto const* parts = combinator(schema, "allOf")) {
            for (auto const& part : parts->as_array()) {
                auto v = sample(part, depth + 1, {type, true});
                if (v)
                    merge_sample(merged, std::move(*v));
                else
                    recursive = true;
            }
        }
        if (type || schema_member(schema, "properties")) merge_sample(merged, by_type(schema, depth, type));
        for (auto const* key : {"oneOf", "anyOf"}) {
            auto const* alternatives = combinator(schema, key);
            if (!alternatives) continue;
            for (auto const& alternative : alternatives->as_array()) {
                auto v = sample(alternative, depth + 1, {type, false});
                if (!v) {
                    recursive = true;
                    continue;
                }
                names_.name_in(*v, schema, &resolve_ref(alternative, document_));
                merge_sample(merged, std::move(*v));
                break;
            }
        }
        if (!merged) return recursive ? std::nullopt : std::optional<Value>(bare_value(schema, type));
        // A subtype names itself in its base's discriminator.
        if (auto const* parts = combinator(schema, "allOf"))
            for (auto const& part : parts->as_array())
                names_.name_in(*merged, resolve_ref(part, document_), &schema);
        return std::move(*merged);
    }

    Value const& document_;
    SampleBudget& budget_;
    DiscriminatorNames names_;
    std::vector<Value const*> open_;  // the schemas around the one being sampled
};

}  // namespace

Value sample_value(Value const& schema, Value const& document, int depth) {
    SampleBudget budget;
    return sample_value(schema, document, depth, budget);
}

Value sample_value(Value const& schema, Value const& document, int depth, SampleBudget& budget) {
    // Nothing is open yet; a schema whose every part is itself again is
    // still a value of its kind.
    if (auto value = Sampler(document, budget).sample(schema, depth)) return std::move(*value);
    auto const& resolved = resolve_ref(schema, document);
    return bare_value(resolved, schema_type(resolved));
}

Value sample_object(Value const& schema, Value const& document, int depth, SampleBudget& budget) {
    return Sampler(document, budget).object(schema, depth);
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
