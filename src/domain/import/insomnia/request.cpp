/*
 * Converts one request object into a `RequestState`, passing names, values, URLs and body texts
 * through `convert_template` with a shared context that collects the tags it can't resolve.
 * `convert_request` drives the work, and its order counts: the URL comes before the path
 * parameters matched to it, and the merged headers come before the body, which reads them to
 * choose a raw format and may add a content type. Missing or mistyped members fall back to
 * defaults, and what the user should know goes into `notes` instead of stopping the import.
 */
#include "domain/import/insomnia/request.h"

#include "domain/import/fields.h"
#include "domain/import/headers.h"
#include "domain/import/insomnia/auth.h"
#include "domain/import/tree.h"
#include "domain/request_url/path_params.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using platform::json::Value;
using request::BodyMode;
using request::KeyValue;
using request::RawFormat;

constexpr std::string_view kGraphQlNotJson =
    "GraphQL body isn't the {query, variables} JSON Insomnia writes — imported as the query text";

// A row in which no flag is found counts as enabled.
bool row_disabled(Value const& row) { return flag_field(row, "disabled").value_or(false); }

// A missing member and one that is not an array both give an empty list, so callers need no check
// of their own.
std::vector<KeyValue> rows_of(Value const& object, std::string_view key, InsomniaTemplateContext& context) {
    auto const* rows = object.find(key);
    if (!rows || !rows->is_array()) return {};
    return convert_rows(rows->as_array(), context);
}

// The part before ";", trimmed, A-Z lower-cased.
std::string media_type_key(std::string_view mime_type) {
    // Without a ";" the search gives `npos`, and the substring is then the whole text.
    // "Application/JSON; charset=utf-8" becomes "application/json".
    auto semicolon = mime_type.find(';');
    return platform::ascii::lowered(platform::text::trim(mime_type.substr(0, semicolon)));
}

// The Content-Type header, which may be an inherited one, is asked before the body's own media
// type. A source that maps to no format passes the choice on, and plain text is the last resort.
RawFormat raw_format_for(std::vector<KeyValue> const& headers, std::string_view key) {
    if (auto header = content_type_header(headers))
        if (auto format = raw_format_from_content_type(*header)) return *format;
    if (auto format = raw_format_from_content_type(key)) return *format;
    return RawFormat::text;
}

// The media type alone picks the branch. The XML, JSON and last branches leave `out.body_mode` at
// its default and set only the raw format and text; `out.headers` must already be complete.
void convert_insomnia_body(Value const& body, request::RequestState& out, InsomniaTemplateContext& context,
                           std::vector<std::string> const& path, std::vector<ImportNote>& notes) {
    auto mime_type = text_field(body, "mimeType");
    auto key = media_type_key(mime_type);
    auto text = text_field(body, "text");
    auto const* params = body.find("params");
    // Null when "params" is missing or not an array; the form branches then set their mode and
    // leave the rows empty.
    auto rows = [&]() -> platform::json::Array const* {
        return params && params->is_array() ? &params->as_array() : nullptr;
    };
    // A body with neither type nor text leaves `out` untouched, raw format included. Text without
    // a type goes on to the last branch.
    if (key.empty() && text.empty()) return;
    if (key == "text/xml" || key == "application/xml") {
        out.raw_format = RawFormat::xml;
        out.body = convert_template(text, context);
        ensure_content_type_header(out.headers, "application/xml");
    } else if (key == "application/json") {
        out.raw_format = RawFormat::json;
        out.body = convert_template(text, context);
        ensure_content_type_header(out.headers, "application/json");
    } else if (key == "multipart/form-data") {
        out.body_mode = BodyMode::multipart_form;
        if (auto const* list = rows())
            for (auto const& row : *list)
                if (auto part = convert_multipart_row(row, context))
                    out.multipart_params.push_back(std::move(*part));
    } else if (key == "application/graphql") {
        auto fields = convert_graphql_body(text, context, path, notes);
        out.body_mode = fields.body_mode;
        out.raw_format = fields.raw_format;
        out.graphql = std::move(fields.graphql);
    } else if (key == "application/octet-stream") {
        out.body_mode = BodyMode::binary_file;
        // Only the file's name is stored; the file itself is not opened here.
        out.binary_file = converted_member(body, "fileName", context);
    } else if (key == "application/x-www-form-urlencoded") {
        out.body_mode = BodyMode::form_url_encoded;
        if (auto const* list = rows()) out.form_params = convert_rows(*list, context);
    } else {
        out.raw_format = raw_format_for(out.headers, key);
        out.body = convert_template(text, context);
        // The full `mime_type` is passed, not `key`, so parameters such as "charset=utf-8" are
        // kept. Without a type no header is asked for, as its value would be empty.
        if (!key.empty()) ensure_content_type_header(out.headers, mime_type);
    }
}

// Format 4 names it "settingFollowRedirects", format 5 "settings"."followRedirects".
bool follow_redirects(Value const& request) {
    // Redirects are followed unless the setting is exactly the string "off"; a boolean `false` or
    // another string leaves them on. When the format 4 member is present, "settings" is not read.
    Value const* member = request.find("settingFollowRedirects");
    if (!member)
        if (auto const* settings = request.find("settings"); settings && settings->is_object())
            member = settings->find("followRedirects");
    return !(member && member->is_string() && member->as_string() == "off");
}

// The format 4 flag wins when there is one, then the one in "settings"; encoding is on when
// neither is found.
bool encode_url(Value const& request) {
    if (auto flag = flag_field(request, "settingEncodeUrl")) return *flag;
    if (auto const* settings = request.find("settings"))
        return flag_field(*settings, "encodeUrl").value_or(true);
    return true;
}

}  // namespace

std::string converted_text(Value const* member, InsomniaTemplateContext& context) {
    // A missing member gives the same result as empty text, which the row checks below rely on.
    if (!member) return {};
    return convert_template(value_to_string(*member), context);
}

std::string converted_member(Value const& object, std::string_view key, InsomniaTemplateContext& context) {
    return converted_text(object.find(key), context);
}

std::optional<KeyValue> convert_row(Value const& row, InsomniaTemplateContext& context) {
    KeyValue out;
    out.key = converted_member(row, "name", context);
    out.value = converted_member(row, "value", context);
    // Only a row with both sides empty is dropped: an empty name with the value "x" is kept.
    if (out.key.empty() && out.value.empty()) return std::nullopt;
    // Descriptions are copied without template conversion, so tags in them stay as written and are
    // not recorded as unresolved.
    out.description = text_field(row, "description");
    out.enabled = !row_disabled(row);
    return out;
}

std::vector<KeyValue> convert_rows(platform::json::Array const& rows, InsomniaTemplateContext& context) {
    std::vector<KeyValue> out;
    for (auto const& row : rows)
        if (auto kv = convert_row(row, context)) out.push_back(std::move(*kv));
    return out;
}

std::optional<request::MultipartParam> convert_multipart_row(Value const& row,
                                                             InsomniaTemplateContext& context) {
    request::MultipartParam out;
    out.key = converted_member(row, "name", context);
    // Stricter than `convert_row`: a part without a name is dropped even when it has a value.
    if (out.key.empty()) return std::nullopt;
    if (text_field(row, "type") == "file") {
        out.kind = request::MultipartKind::file;
        // A file part takes its value from "fileName"; its "value" member is not read.
        out.value = converted_member(row, "fileName", context);
    } else {
        out.kind = request::MultipartKind::text;
        out.value = converted_member(row, "value", context);
    }
    out.content_type = text_field(row, "contentType");
    out.description = text_field(row, "description");
    out.enabled = !row_disabled(row);
    return out;
}

GraphQlFields convert_graphql_body(std::string_view text, InsomniaTemplateContext& context,
                                   std::vector<std::string> const& path, std::vector<ImportNote>& notes) {
    GraphQlFields out;
    auto parsed = platform::json::parse(text, platform::json::strict_options);
    // Valid JSON that is not an object, such as an array or a bare string, takes the fallback
    // below as well.
    if (parsed && parsed->is_object()) {
        out.graphql.query = converted_member(*parsed, "query", context);
        auto const* variables = parsed->find("variables");
        // "variables" comes in three shapes: missing or null gives empty text, a string is taken
        // as text already written, and any other value is printed as JSON. Tags are converted
        // after printing, so those inside nested strings are covered too.
        if (!variables || variables->is_null()) {
            out.graphql.variables.clear();
        } else if (variables->is_string()) {
            out.graphql.variables = convert_template(variables->as_string(), context);
        } else {
            out.graphql.variables = convert_template(platform::json::write_pretty(*variables), context);
        }
        return out;
    }
    // The whole text becomes the query, and the body stays in GraphQL mode through the defaults of
    // `GraphQlFields`. Blank text gets no note, since nothing was misread.
    out.graphql.query = convert_template(text, context);
    if (!platform::text::is_blank(text))
        notes.push_back(ImportNote{join_path(path), std::string(kGraphQlNotJson), false});
    return out;
}

request::RequestState convert_request(Value const& request, InsomniaInherited const& inherited,
                                      InsomniaTemplateContext& context, std::vector<std::string> const& path,
                                      std::vector<ImportNote>& notes) {
    request::RequestState out;
    auto method_text = text_field(request, "method");
    auto method = platform::text::trim(method_text);
    // A missing or blank method keeps the default of `RequestState`. Only a-z are raised, so
    // "patch" becomes "PATCH" and other characters of a custom method pass unchanged.
    if (!method.empty()) {
        out.method = std::string(method);
        for (char& c : out.method)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    out.url = converted_member(request, "url", context);
    out.params = rows_of(request, "parameters", context);
    out.path_params = request_url::sync_path_params(out.url, rows_of(request, "pathParameters", context));
    // The inherited headers are the base that the request's own are merged into. Both must be in
    // place before the body is converted.
    out.headers = inherited.headers;
    merge_headers(out.headers, rows_of(request, "headers", context));
    if (auto const* body = request.find("body"); body && body->is_object())
        convert_insomnia_body(*body, out, context, path, notes);

    // Called even without an "authentication" member: the pointer is null then, and the inherited
    // auth is passed beside it.
    out.auth = convert_auth(request.find("authentication"), inherited.auth, context, path, notes);
    if (!out.auth.unsupported_scheme.empty())
        notes.push_back(ImportNote{join_path(path),
                                   "Auth scheme \"" + out.auth.unsupported_scheme +
                                       "\" recorded, but Velmor has no fields for it — the request is sent "
                                       "unauthenticated",
                                   false});

    out.settings.follow_redirects = follow_redirects(request);
    out.settings.encode_url = encode_url(request);
    return out;
}

}  // namespace domain::import::insomnia
