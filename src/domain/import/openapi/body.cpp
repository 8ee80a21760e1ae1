/*
 * Builds the body part of a request from an operation's `requestBody`. `request_body` picks one
 * media type, classifies it by name and hands it to the builder for that kind. JSON bodies take a
 * given example before a generated sample, and both form kinds share one field list that decides
 * value and enabled state. References are resolved against the whole document on the way. Whatever
 * the user must still supply or loses goes into the result's notes, and JSON and XML bodies also
 * touch the caller's header list.
 */
#include "domain/import/openapi/body.h"

#include <fmt/format.h>

#include <unordered_set>

#include "domain/import/headers.h"
#include "domain/import/openapi/schema.h"
#include "platform/ascii.h"
#include "platform/json/writer.h"

namespace domain::import::openapi {

namespace {

using request::BodyMode;
using request::RawFormat;

enum class BodyKind { json, form, multipart, binary, xml, text, any, other };

// `content` must not be empty, because the last resort takes its first key. With "text/plain" and
// "application/xml" both present, XML wins whatever their order. The result may be a view into
// `content`.
std::string_view choose_media_type(platform::json::Object const& content) {
    for (std::string_view preferred :
         {"application/json", "application/x-www-form-urlencoded", "multipart/form-data"})
        if (content.contains(preferred)) return preferred;
    for (auto const& m : content)
        if (m.key.find("xml") != std::string::npos) return m.key;
    for (auto const& m : content)
        if (m.key.size() >= 5 && m.key.starts_with("text/")) return m.key;
    return content.begin()->key;
}

// The order of the tests matters: "text/json" and "text/xml" must be caught as JSON and XML before
// the "text/" test would claim them. "application/problem+json" ends in "json"; the "+json" search
// also catches such a type when parameters follow it.
BodyKind body_kind(std::string_view media_type) {
    auto t = platform::ascii::lowered(media_type);
    if (t == "multipart/form-data") return BodyKind::multipart;
    if (t == "application/octet-stream") return BodyKind::binary;
    if (t == "application/x-www-form-urlencoded") return BodyKind::form;
    if (t.size() >= 4 && t.ends_with("json")) return BodyKind::json;
    if (t.find("+json") != std::string::npos) return BodyKind::json;
    if (t.find("xml") != std::string::npos) return BodyKind::xml;
    if (t.size() >= 5 && t.starts_with("text/")) return BodyKind::text;
    if (t == "*/*") return BodyKind::any;
    return BodyKind::other;
}

// From most to least specific: the media type's own example, its named examples, the schema's
// example, the schema's default, then a generated sample.
JsonValue json_value(JsonValue const& media_type, JsonValue const& document) {
    if (auto const* v = member(media_type, "example")) return *v;
    if (auto const* v = first_named_example(media_type, document)) return *v;
    auto const* schema = member(media_type, "schema");
    if (schema) {
        auto const& resolved = resolve_ref(*schema, document);
        if (auto const* v = member(resolved, "example")) return *v;
        if (auto const* v = member(resolved, "default")) return *v;
        return sample_value(*schema, document, 0);
    }
    // With no schema either, an empty schema is sampled, so the caller still gets a value to
    // write.
    return sample_value(JsonValue(platform::json::Object{}), document, 0);
}

// Borrows its name and pointers from the parsed JSON, so a field must not outlive the document it
// was read from.
struct FormField {
    std::string_view name;
    JsonValue const* property;
    bool required;
    JsonValue const* example;  // the value the document gives, or null
};

// What the document gives a form property: a member of the media type's or
// the schema's example object, else the property's own example, default or
// first listed example.
JsonValue const* property_example(JsonValue const& media_type, JsonValue const& schema, std::string_view name,
                                  JsonValue const& property, JsonValue const& document) {
    // List order is priority, and the search runs for each property on its own. If the media
    // type's example is {"a": 1}, property "a" gets 1 while "b" moves on to the later sources.
    // Examples that are not objects have no members to offer and are passed over.
    for (auto const* example :
         {object_member(&media_type, "example"), first_named_example(media_type, document),
          object_member(&schema, "example"), first_listed_example(schema)})
        if (example && example->is_object())
            if (auto const* v = member(*example, name)) return v;
    // The property may itself be a reference, so its own example and default are read from the
    // target.
    auto const& resolved = resolve_ref(property, document);
    if (auto const* v = member(resolved, "example")) return v;
    if (auto const* v = member(resolved, "default")) return v;
    return first_listed_example(resolved);
}

// The properties of the media type's schema a request sends, in document order.
std::vector<FormField> form_fields(JsonValue const& media_type, JsonValue const& document) {
    std::vector<FormField> fields;
    auto const* schema = member(media_type, "schema");
    // Without a schema there are no fields, and the form is imported with no rows.
    if (!schema) return fields;
    auto const& resolved = resolve_ref(*schema, document);
    // The required names belong to the enclosing schema, not to the properties, so they are
    // collected once and looked up by property name.
    auto required = required_names(resolved);
    if (auto const* properties = object_member(&resolved, "properties"))
        for (auto const& [name, property] : properties->as_object())
            // The server sets a read-only property; a request does not send it.
            if (!is_read_only(property, document))
                fields.push_back({name, &property, required.contains(name),
                                  property_example(media_type, resolved, name, property, document)});
    return fields;
}

// A row with a value from the document goes out as a JSON body's member
// would; one the user must fill only when it is required.
BodyFields form_body(JsonValue const& media_type, JsonValue const& document) {
    BodyFields out;
    out.body_mode = BodyMode::form_url_encoded;
    // An optional "page" with example 2 becomes an enabled row holding "2"; an optional "page"
    // with nothing given is kept as a disabled row, so the user can see it exists.
    for (auto const& f : form_fields(media_type, document))
        out.form_params.push_back({std::string(f.name), value_to_string(f.example),
                                   text_field(*f.property, "description"), f.required || f.example});
    return out;
}

BodyFields multipart_body(JsonValue const& media_type, JsonValue const& document, std::string const& location,
                          ImportResult& result) {
    BodyFields out;
    out.body_mode = BodyMode::multipart_form;
    for (auto const& f : form_fields(media_type, document)) {
        // Description and format are read from the resolved property, while the required flag and
        // the example were already settled in `form_fields`.
        auto const& part = resolve_ref(*f.property, document);
        request::MultipartParam row;
        row.key = std::string(f.name);
        row.description = text_field(part, "description");
        row.enabled = f.required;
        // A binary part is a file even when an example exists: the example is not used, the row is
        // enabled only if required, and a note asks for the file.
        if (text_field(part, "format") == "binary") {
            row.kind = request::MultipartKind::file;
            result.add_note(location, fmt::format(kMultipartFileNote, f.name));
        } else if (f.example) {
            row.value = value_to_string(f.example);
            row.enabled = true;
        }
        out.multipart_params.push_back(std::move(row));
    }
    return out;
}

}  // namespace

std::string pretty_json(JsonValue const& value) { return platform::json::write_pretty(value); }

BodyFields raw_body_from_example(JsonValue const& media_type, RawFormat format,
                                 std::vector<request::KeyValue>& headers, std::string const& location,
                                 ImportResult& result) {
    BodyFields out;
    out.raw_format = format;
    // Only the `example` member is read here; no sample is generated from a schema for XML or
    // text.
    out.body = value_to_string(member(media_type, "example"));
    if (out.body.empty())
        result.add_note(location, fmt::format(kNoExampleNote, format == RawFormat::xml ? "xml" : "text"));
    // The header is ensured for XML even when the body stayed empty, so the request is ready once
    // the user fills it in. Text gets no header here.
    if (format == RawFormat::xml) ensure_content_type_header(headers, "application/xml");
    return out;
}

// `headers` should already hold the operation's own header rows, since the JSON and XML cases
// ensure a Content-Type in that same list. Without a request body the result is the default: raw
// text, empty.
BodyFields request_body(JsonValue const& operation, JsonValue const& document,
                        std::vector<request::KeyValue>& headers, std::string const& location,
                        ImportResult& result) {
    auto const* given = member(operation, "requestBody");
    if (!given) return {};
    auto const* content = object_member(&resolve_ref(*given, document), "content");
    // The empty check is also what allows `choose_media_type` to take the first key.
    if (!content || content->as_object().empty()) return {};
    auto const& media_types = content->as_object();

    auto chosen = std::string(choose_media_type(media_types));
    // With JSON chosen and XML also listed, the note names "application/json" as imported and
    // "application/xml" as the alternative. A single media type needs no note.
    if (media_types.size() > 1) {
        std::string others;
        for (auto const& m : media_types) {
            if (m.key == chosen) continue;
            if (!others.empty()) others += ", ";
            others += m.key;
        }
        result.add_note(location, fmt::format(kOnlyMediaTypeNote, chosen, others));
    }

    // The lookup needs no check: `chosen` is either a key read from this object or a preferred
    // name it was found to contain.
    auto const& media_type = *media_types.find(chosen);
    switch (body_kind(chosen)) {
        case BodyKind::json: {
            BodyFields out;
            out.raw_format = RawFormat::json;
            out.body = pretty_json(json_value(media_type, document));
            ensure_content_type_header(headers, "application/json");
            return out;
        }
        case BodyKind::xml:
            return raw_body_from_example(media_type, RawFormat::xml, headers, location, result);
        case BodyKind::text:
            return raw_body_from_example(media_type, RawFormat::text, headers, location, result);
        case BodyKind::any: {
            // Any type at all: the example or schema says what to send; a
            // text example goes as text, anything else as JSON.
            if (!member(media_type, "example") && !first_named_example(media_type, document) &&
                !member(media_type, "schema"))
                return raw_body_from_example(media_type, RawFormat::text, headers, location, result);
            // At least one source exists at this point, so `json_value` does not fall back to
            // sampling an empty schema.
            auto value = json_value(media_type, document);
            BodyFields out;
            // The defaults of `BodyFields` already mean raw text, so only the body is set, without
            // JSON quotes and without a Content-Type header.
            if (value.is_string()) {
                out.body = value.as_string();
                return out;
            }
            out.raw_format = RawFormat::json;
            out.body = pretty_json(value);
            ensure_content_type_header(headers, "application/json");
            return out;
        }
        // The form, multipart and binary cases leave `headers` untouched.
        case BodyKind::form: return form_body(media_type, document);
        case BodyKind::multipart: return multipart_body(media_type, document, location, result);
        case BodyKind::binary: {
            result.add_note(location, std::string(kBinaryBodyNote));
            BodyFields out;
            out.body_mode = BodyMode::binary_file;
            return out;
        }
        // For example "image/png": it leaves the switch for the note below and an empty body.
        case BodyKind::other: break;
    }
    result.add_note(location, fmt::format(kNoEditorNote, chosen));
    return {};
}

}  // namespace domain::import::openapi
