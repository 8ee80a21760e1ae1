/*
 * Turns OpenAPI parameter objects into request rows in two stages. The path item's and the
 * operation's lists are first resolved and merged into one ordered list of pointers, then each
 * entry is expanded into rows and routed by its `in`. The expansion picks one of three shapes from
 * the resolved schema: a row per enum value, rows built from an object's properties, or a single
 * row. A row's enabled flag carries whether the document gave a value or requires one, so optional
 * parameters without a value still appear, switched off.
 */
#include "domain/import/openapi/parameters.h"

#include <fmt/format.h>

#include <map>
#include <unordered_set>
#include <utility>

#include "domain/import/openapi/schema.h"

namespace domain::import::openapi {

namespace {

using request::KeyValue;

bool non_empty_array(JsonValue const* v) { return v && v->is_array() && !v->as_array().empty(); }

// The first value the document gives for a plain parameter, or null.
JsonValue const* example_of(JsonValue const& parameter, JsonValue const* schema, JsonValue const& document) {
    // What the parameter itself gives comes before anything in its schema, as it is the more
    // specific of the two.
    if (auto const* v = member(parameter, "example")) return v;
    if (auto const* v = first_named_example(parameter, document)) return v;
    if (!schema || !schema->is_object()) return nullptr;
    if (auto const* v = member(*schema, "default")) return v;
    if (auto const* v = member(*schema, "example")) return v;
    // A single item stands for the whole array: items with the enum ["a", "b"] and no example or
    // default give "a".
    if (schema_type(*schema) == "array") {
        if (auto const* items = object_member(schema, "items")) {
            if (auto const* v = member(*items, "example")) return v;
            if (auto const* v = member(*items, "default")) return v;
            if (auto const* e = member(*items, "enum"); non_empty_array(e)) return &e->as_array().front();
        }
    }
    if (auto const* v = first_listed_example(*schema)) return v;
    // Last resort, so that an integer with only `minimum: 1` gets 1; without that either, the
    // result is null and an optional row stays disabled.
    return member(*schema, "minimum");
}

}  // namespace

ObjectStyle object_style(JsonValue const& parameter) {
    if (text_field(parameter, "in") != "query") return ObjectStyle::dotted;
    // An absent style counts as form and an absent explode as true, so a query parameter that sets
    // neither is form_exploded. Explode is read for form alone; another style such as
    // pipeDelimited ends up dotted.
    auto style = text_field(parameter, "style");
    if (style == "deepObject") return ObjectStyle::deep_object;
    if (!style.empty() && style != "form") return ObjectStyle::dotted;
    return flag_field(parameter, "explode").value_or(true) ? ObjectStyle::form_exploded : ObjectStyle::form;
}

std::vector<KeyValue> object_parameter_rows(std::string_view name, platform::json::Object const& properties,
                                            JsonValue const& schema, ObjectStyle style) {
    auto const* example = object_member(&schema, "example");
    auto required = required_names(schema);
    std::vector<KeyValue> rows;
    for (auto const& [property, property_schema] : properties) {
        // The example of the whole object wins over the property's own default and example.
        JsonValue const* value = member(example, property);
        if (!value && property_schema.is_object()) {
            value = member(property_schema, "default");
            if (!value) value = member(property_schema, "example");
        }
        KeyValue row;
        switch (style) {
            case ObjectStyle::dotted:
            case ObjectStyle::form: row.key = fmt::format("{}.{}", name, property); break;
            case ObjectStyle::form_exploded: row.key = property; break;
            case ObjectStyle::deep_object: row.key = fmt::format("{}[{}]", name, property); break;
        }
        row.value = value_to_string(value);
        // A required property with no value is still enabled, so the user sees that it has to be
        // filled in.
        row.enabled = value || required.contains(property);
        rows.push_back(std::move(row));
    }
    if (style != ObjectStyle::form) return rows;
    // Not exploded, the object is one value: its filled properties and
    // their values, all joined by commas.
    KeyValue joined{std::string(name), "", "", false};
    // Rows and properties run in step, because the loop above adds exactly one row per property;
    // skipping a property there would pair names with the wrong values here. With R = 100, G
    // without a value and B = 150, G not required, the result is "R,100,B,150".
    std::size_t i = 0;
    for (auto const& [property, property_schema] : properties) {
        auto const& row = rows[i++];
        if (!row.enabled) continue;
        if (!joined.value.empty()) joined.value += ',';
        joined.value += property + ',' + row.value;
        joined.enabled = true;
    }
    return {std::move(joined)};
}

std::vector<KeyValue> parameter_rows(JsonValue const& parameter, JsonValue const& document) {
    auto name = text_field(parameter, "name");
    if (!is_filled(name)) return {};
    bool required = flag_field(parameter, "required") == true;
    auto description = text_field(parameter, "description");
    auto const* given_schema = member(parameter, "schema");
    JsonValue const* schema = given_schema ? &resolve_ref(*given_schema, document) : nullptr;

    // Enum is tested before the object type, so a schema with both is listed by its values.
    if (auto const* values = member(schema, "enum"); non_empty_array(values)) {
        std::vector<KeyValue> rows;
        for (auto const& v : values->as_array())
            rows.push_back({name, value_to_string(v), description, false});
        // At most one row ends up enabled. For ["asc", "desc"] with default "desc" it is the
        // second; a default outside the list counts as none, which enables the first row if the
        // parameter is required and no row otherwise.
        bool enabled = false;
        if (auto const* def = member(*schema, "default")) {
            auto const& list = values->as_array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i] == *def) {
                    rows[i].enabled = enabled = true;
                    break;
                }
            }
        }
        if (!enabled && required) rows.front().enabled = true;
        return rows;
    }
    if (schema && schema->is_object() && schema_type(*schema) == "object") {
        // An object schema without `properties` falls through to the single row below.
        if (auto const* properties = object_member(schema, "properties"))
            return object_parameter_rows(name, properties->as_object(), *schema, object_style(parameter));
    }
    auto const* value = example_of(parameter, schema, document);
    return {KeyValue{name, value_to_string(value), description, required || value != nullptr}};
}

ParameterRows assemble_parameters(JsonValue const& path_item, JsonValue const& operation,
                                  JsonValue const& document, std::string const& location,
                                  ImportResult& result) {
    std::vector<JsonValue const*> working;
    // (name, in) to the first entry that has them.
    std::map<std::pair<std::string, std::string>, std::size_t> by_pair;
    for (auto const& p : elements_of(array_member(&path_item, "parameters"))) {
        auto const& resolved = resolve_ref(p, document);
        // The index is taken before the push, so it is the position this entry is about to get.
        // try_emplace leaves an existing pair alone.
        by_pair.try_emplace({text_field(resolved, "name"), text_field(resolved, "in")}, working.size());
        working.push_back(&resolved);
    }
    for (auto const& p : elements_of(array_member(&operation, "parameters"))) {
        auto const& resolved = resolve_ref(p, document);
        // The location is part of the key: an `id` in query does not replace an `id` in path. A
        // pair repeated within the operation's own list also lands here, and the last one holds
        // the position.
        auto [it, fresh] =
            by_pair.try_emplace({text_field(resolved, "name"), text_field(resolved, "in")}, working.size());
        if (fresh)
            working.push_back(&resolved);
        else
            working[it->second] = &resolved;
    }

    ParameterRows out;
    for (auto const* entry : working) {
        auto in = text_field(*entry, "in");
        std::vector<KeyValue>* target = nullptr;
        if (in == "query")
            target = &out.query;
        else if (in == "header")
            target = &out.headers;
        else if (in == "path")
            target = &out.path;
        else if (in == "cookie")
            result.add_note(location, fmt::format(kCookieParameterNote, text_field(*entry, "name")), true);
        // Cookie parameters, already noted, and entries with any other location have no target and
        // give no rows.
        if (!target) continue;
        for (auto& row : parameter_rows(*entry, document)) target->push_back(std::move(row));
    }
    return out;
}

}  // namespace domain::import::openapi
