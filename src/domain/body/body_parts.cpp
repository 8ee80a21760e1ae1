#include "domain/body/body_parts.h"

#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"

namespace domain::body {

namespace {

using platform::text::is_blank;
using platform::text::trim;

template <class Row>
std::vector<Row const*> enabled_with_key(std::vector<Row> const& rows) {
    std::vector<Row const*> out;
    for (auto const& row : rows) {
        if (row.enabled && !is_blank(row.key)) out.push_back(&row);
    }
    return out;
}

struct MediaType {
    std::string_view extension;
    std::string_view type;
};

constexpr MediaType media_types[] = {
    {"gz", "application/gzip"}, {"txt", "text/plain"},        {"log", "text/plain"},
    {"csv", "text/csv"},        {"xml", "application/xml"},   {"htm", "text/html"},
    {"html", "text/html"},      {"pdf", "application/pdf"},   {"png", "image/png"},
    {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
    {"svg", "image/svg+xml"},   {"zip", "application/zip"},   {"mp4", "video/mp4"},
    {"mp3", "audio/mpeg"},      {"json", "application/json"}, {"webp", "image/webp"},
};

}  // namespace

std::vector<request::KeyValue const*> enabled_form_params(request::RequestState const& request) {
    return enabled_with_key(request.form_params);
}

std::vector<request::MultipartParam const*> enabled_multipart_params(request::RequestState const& request) {
    return enabled_with_key(request.multipart_params);
}

bool has_body(request::RequestState const& request) {
    using request::BodyMode;
    switch (request.body_mode) {
        case BodyMode::raw: return !is_blank(request.body);
        case BodyMode::form_url_encoded: return !enabled_form_params(request).empty();
        case BodyMode::multipart_form: return !enabled_multipart_params(request).empty();
        case BodyMode::graph_ql: return !is_blank(request.graphql.query);
        case BodyMode::binary_file: return !is_blank(request.binary_file);
    }
    return false;
}

std::string form_urlencoded_body(request::RequestState const& request) {
    std::vector<platform::url::FormPair> pairs;
    for (auto const* row : enabled_form_params(request))
        pairs.emplace_back(std::string(trim(row->key)), row->value);
    return platform::url::form_urlencoded_serialize(pairs);
}

platform::Result<std::string> graphql_body_json(request::RequestState const& request) {
    std::string variables = "{}";
    auto text = trim(request.graphql.variables);
    if (!text.empty()) {
        auto parsed = platform::json::parse(text);
        if (!parsed) return platform::fail(std::string(graphql_variables_invalid) + parsed.error().message);
        variables = platform::json::write_compact(*parsed);
    }
    std::string out = "{\"query\":";
    platform::json::append_escaped(out, request.graphql.query);
    out += ",\"variables\":";
    out += variables;
    out += '}';
    return out;
}

std::string mime_type_for_path(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot != std::string_view::npos) {
        auto extension = platform::ascii::lowered(path.substr(dot + 1));
        for (auto const& m : media_types) {
            if (m.extension == extension) return std::string(m.type);
        }
    }
    return "application/octet-stream";
}

}  // namespace domain::body
