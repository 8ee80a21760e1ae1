/*
 * Builds a `RequestState` from one request's JSON, passing most texts through the template
 * conversion as they are read. `convert_request` drives the steps, and their order matters: the
 * URL comes first because path parameters are recognised by looking for them in it, and the
 * headers come before the body because the body step reads and extends them. The shared template
 * context collects counts and unresolved names along the way, so the order of the steps is also
 * the order in which those names are recorded.
 */
#include "domain/import/yaak/request.h"

#include <fmt/format.h>

#include "domain/import/headers.h"
#include "domain/import/map_auth.h"
#include "domain/import/tree.h"
#include "domain/import/url.h"
#include "domain/import/yaak/auth.h"
#include "domain/import/yaak/name_chars.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::import::yaak {

namespace {

using request::BodyMode;
using request::KeyValue;
using request::MultipartKind;
using request::MultipartParam;
using request::RawFormat;
using request::RequestState;

// A row for which no flag is found counts as enabled.
bool enabled_flag(JsonValue const& row) { return flag_field(row, "enabled").value_or(true); }

std::string method_of(JsonValue const& request) {
    auto method = std::string(platform::text::trim(value_to_string(member(request, "method"))));
    if (method.empty()) return "GET";
    // Only ASCII letters are raised, whatever the locale: " get " gives "GET", and a custom method
    // keeps its other characters.
    for (auto& c : method)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return method;
}

// ":name" counts as a path parameter when the URL holds it followed by the
// end or by something that cannot continue a name.
bool names_url_segment(std::string_view url, std::string_view key) {
    // The search goes on after a hit inside a longer name. For ":id" in "/:idx/:id" the first hit
    // is followed by "x" and is passed over, while the second ends the URL and counts. A "-" or
    // "/" after the key also ends the name.
    for (auto at = url.find(key); at != std::string_view::npos; at = url.find(key, at + key.size())) {
        auto after = at + key.size();
        if (after == url.size()) return true;
        auto next = code_point_at(url, after).value;
        if (next != '_' && !is_alphanumeric(next)) return true;
    }
    return false;
}

std::string graphql_variables(JsonValue const* body, YaakTemplateContext& context) {
    auto const* variables = member(body, "variables");
    if (!variables || variables->is_null()) return {};
    // Variables held as a string may contain template expressions; any other JSON value is written
    // out as indented JSON with no conversion.
    if (variables->is_string()) return convert_template(variables->as_string(), context);
    return platform::json::write_pretty(*variables);
}

void fill_body(RequestState& out, JsonValue const& request, YaakTemplateContext& context) {
    auto const* type_value = member(request, "bodyType");
    // Without a text type the body fields keep their defaults, even if a "body" member is present.
    if (!type_value || !type_value->is_string()) return;
    std::string_view type = type_value->as_string();
    auto const* body = object_member(&request, "body");
    auto text = [&](std::string_view key) {
        return body ? converted_member(body, key, context) : std::string();
    };

    if (type == "binary") {
        out.body_mode = BodyMode::binary_file;
        out.binary_file = text("filePath");
    } else if (type == "graphql") {
        out.body_mode = BodyMode::graph_ql;
        out.graphql.query = text("query");
        if (body) out.graphql.variables = graphql_variables(body, context);
    } else if (type == "text/xml" || type == "application/xml") {
        // The raw branches (XML, JSON and the fallback) leave `body_mode` at its default and set
        // just the format and the text.
        out.raw_format = RawFormat::xml;
        out.body = text("text");
        ensure_content_type_header(out.headers, "application/xml");
    } else if (type == "application/json") {
        out.raw_format = RawFormat::json;
        out.body = body_text(body, context);
        ensure_content_type_header(out.headers, "application/json");
    } else if (type == "multipart/form-data") {
        out.body_mode = BodyMode::multipart_form;
        for (auto const& row : elements_of(array_member(body, "form")))
            if (auto part = convert_multipart_row(row, context))
                out.multipart_params.push_back(std::move(*part));
    } else if (type == "application/x-www-form-urlencoded") {
        out.body_mode = BodyMode::form_url_encoded;
        out.form_params = convert_rows(elements_of(array_member(body, "form")), context);
    } else {
        out.body = text("text");
        std::optional<RawFormat> format;
        // For a type with no branch of its own, the merged Content-Type header decides the format
        // before the body type does, and plain text is the last resort.
        if (auto header = content_type_header(out.headers)) format = raw_format_from_content_type(*header);
        if (!format) format = raw_format_from_content_type(type);
        out.raw_format = format.value_or(RawFormat::text);
    }
}

}  // namespace

std::optional<KeyValue> convert_row(JsonValue const& row, YaakTemplateContext& context) {
    KeyValue out;
    out.key = converted_member(&row, "name", context);
    out.value = converted_member(&row, "value", context);
    // Emptiness is judged on the converted texts. A row with just a name or just a value is kept.
    if (out.key.empty() && out.value.empty()) return std::nullopt;
    out.enabled = enabled_flag(row);
    return out;
}

std::vector<KeyValue> convert_rows(JsonElements rows, YaakTemplateContext& context) {
    std::vector<KeyValue> out;
    for (auto const& row : rows)
        if (auto kv = convert_row(row, context)) out.push_back(std::move(*kv));
    return out;
}

std::optional<MultipartParam> convert_multipart_row(JsonValue const& row, YaakTemplateContext& context) {
    MultipartParam out;
    out.key = converted_member(&row, "name", context);
    if (out.key.empty()) return std::nullopt;
    // A non-empty "file" wins over "value". The file path and the content type are taken as
    // written, while the name and the value go through the template conversion.
    if (auto file = value_to_string(member(row, "file")); !file.empty()) {
        out.kind = MultipartKind::file;
        out.value = std::move(file);
    } else {
        out.kind = MultipartKind::text;
        out.value = converted_member(&row, "value", context);
    }
    out.content_type = value_to_string(member(row, "contentType"));
    out.enabled = enabled_flag(row);
    return out;
}

std::string body_text(JsonValue const* body, YaakTemplateContext& context) {
    return body ? converted_member(body, "text", context) : std::string();
}

RequestState convert_request(JsonValue const& request, YaakInherited const& inherited,
                             request::RequestSettings const& settings, YaakTemplateContext& context,
                             std::span<std::string const> path, std::vector<ImportNote>& notes) {
    RequestState out;
    out.method = method_of(request);
    out.url = converted_member(&request, "url", context);

    std::vector<KeyValue> path_rows;
    if (auto const* parameters = array_member(&request, "urlParameters")) {
        for (auto& row : convert_rows(elements_of(parameters), context)) {
            // Yaak keeps path and query parameters in one list. With the URL "/users/:id", the row
            // ":id" becomes the path parameter "id", while ":page" is not found in the URL and
            // stays a query parameter with its colon. A lone ":" is never a path parameter.
            if (row.key.size() > 1 && row.key.front() == ':' && names_url_segment(out.url, row.key)) {
                row.key.erase(0, 1);
                path_rows.push_back(std::move(row));
            } else {
                out.params.push_back(std::move(row));
            }
        }
    }
    out.path_params = sync_path_params(out.url, path_rows);

    // The inherited headers go in first and the request's own are merged over them, so the body
    // step below sees the final set.
    out.headers = inherited.headers;
    if (auto const* headers = array_member(&request, "headers"))
        merge_headers(out.headers, convert_rows(elements_of(headers), context));

    fill_body(out, request, context);

    auto const* type = member(request, "authenticationType");
    if (type && type->is_string()) {
        auto imported = convert_auth(type->as_string(), member(request, "authentication"), context);
        // The inherited auth is passed along because the request's type may defer to its parent
        // instead of naming a scheme.
        out.auth = map_auth(imported, inherited.auth, false);
        if (!out.auth.unsupported_scheme.empty())
            notes.push_back(
                {join_path(path), fmt::format(kAuthSchemeNote, out.auth.unsupported_scheme), false});
    } else {
        // A missing type, or one that is not a string, takes the parent's auth unchanged.
        out.auth = inherited.auth;
    }
    out.settings = settings;
    return out;
}

}  // namespace domain::import::yaak
