/*
 * Turns the selected body mode of a request into bytes and a content type. build_request_body
 * first asks whether the method and the mode give anything to send, then hands over to the builder
 * for that mode. The same row filters serve that question and the builders, so a form judged
 * non-empty has at least one row to write. Failures from reading files or parsing GraphQL
 * variables travel back as results with a text naming the part, path or field concerned.
 */
#include "domain/request/body.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>

#include "domain/request_url/body.h"
#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"

namespace domain::request {

namespace {

using platform::text::is_blank;
using platform::text::trim;

// Shared by all threads; the atomic increment gives each call its own number, and no other data
// depends on its order, so relaxed ordering is enough.
std::atomic<std::uint64_t> g_boundary_counter{0};

constexpr std::string_view kCrLf = "\r\n";

// A quoted header parameter: backslash and quote escaped; CR and LF
// percent-encoded so a name can never end the header line early.
std::string quoted_parameter(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

// The explicit length 3 keeps the NUL in the search set; built from the bare literal, the view
// would stop after "\r\n".
bool has_line_break_or_nul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Both separators count on every platform: "C:\data\a.png" and "/data/a.png" give "a.png". Without
// a separator the whole path is the name.
std::string_view file_name_of(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return trim(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The whole file, or the system's error text (or the size limit's). Any kind
// of file may be a body, a pipe included.
platform::Result<std::string> read_body_file(std::string const& path) {
    return platform::fs::read_file(
        path, {.max_bytes = kMaxBodyFileBytes, .too_large = kBodyFileTooLarge, .regular_only = false});
}

// Each part is a delimiter line, its header lines, an empty line and the content. The first part
// that cannot be built ends the whole body with an error, so no partial body is returned.
platform::Result<std::string> multipart_body(RequestState const& request, std::string const& boundary) {
    std::string out;
    for (auto const* row : enabled_multipart_params(request)) {
        auto key = trim(row->key);
        auto content_type = trim(row->content_type);
        // Names go through quoted_parameter, but the content type is written into its header line
        // as it stands, so a line break in it would start another header or end the headers early.
        if (has_line_break_or_nul(content_type))
            return platform::fail(
                fmt::format("Multipart part \"{}\" has a content type with a line break or NUL", key));
        out += "--";
        out += boundary;
        out += kCrLf;
        if (row->kind == MultipartKind::text) {
            out += "Content-Disposition: form-data; name=" + quoted_parameter(key);
            out += kCrLf;
            if (!content_type.empty()) {
                out += "Content-Type: ";
                out += content_type;
                out += kCrLf;
            }
            // This empty line ends the part's headers; the value after it is sent untrimmed.
            out += kCrLf;
            out += row->value;
        } else {
            auto path = std::string(trim(row->value));
            if (path.empty())
                return platform::fail(fmt::format("Multipart part \"{}\" has no file selected", key));
            auto bytes = read_body_file(path);
            if (!bytes)
                return platform::fail(
                    fmt::format("Couldn't read {} for \"{}\": {}", path, key, bytes.error().message));
            // A given name wins over the one in the path and also decides the guessed type:
            // "/tmp/a.bin" sent as "report.pdf" becomes application/pdf unless the row has its own
            // content type.
            auto given_name = trim(row->file_name);
            std::string const file_name(given_name.empty() ? file_name_of(path) : given_name);
            out += "Content-Disposition: form-data; name=" + quoted_parameter(key) +
                   "; filename=" + quoted_parameter(file_name);
            out += kCrLf;
            out += "Content-Type: ";
            out += content_type.empty() ? mime_type_for_path(file_name) : std::string(content_type);
            out += kCrLf;
            out += kCrLf;
            out += *bytes;
        }
        // Multipart syntax counts this line break as part of the next delimiter, not of the
        // content, so file bytes arrive without an added ending.
        out += kCrLf;
    }
    // The trailing "--" marks the last delimiter; without it a receiver would expect another part.
    out += "--";
    out += boundary;
    out += "--";
    out += kCrLf;
    return out;
}

}  // namespace

// The pointers refer to rows inside `request`, so it must outlive the result and its row list must
// not change meanwhile.
std::vector<KeyValue const*> enabled_form_params(RequestState const& request) {
    std::vector<KeyValue const*> out;
    for (auto const& row : request.form_params)
        if (row.enabled && !is_blank(row.key)) out.push_back(&row);
    return out;
}

// Pointers into `request` here too, with the same lifetime rule.
std::vector<MultipartParam const*> enabled_multipart_params(RequestState const& request) {
    std::vector<MultipartParam const*> out;
    for (auto const& row : request.multipart_params)
        if (row.enabled && !is_blank(row.key)) out.push_back(&row);
    return out;
}

// Blank means nothing to send: a raw body of spaces alone is dropped, and GraphQL variables
// without a query do not count.
bool has_body(RequestState const& request) {
    switch (request.body_mode) {
        case BodyMode::raw: return !is_blank(request.body);
        case BodyMode::form_url_encoded: return !enabled_form_params(request).empty();
        case BodyMode::multipart_form: return !enabled_multipart_params(request).empty();
        case BodyMode::graph_ql: return !is_blank(request.graphql.query);
        case BodyMode::binary_file: return !is_blank(request.binary_file);
    }
    return false;
}

// A list of pairs, not a map, so repeated keys and their order reach the serializer.
std::string form_urlencoded_body(RequestState const& request) {
    std::vector<platform::url::FormPair> pairs;
    for (auto const* row : enabled_form_params(request))
        pairs.emplace_back(std::string(trim(row->key)), row->value);
    return platform::url::form_urlencoded_serialize(pairs);
}

platform::Result<std::string> graphql_body_json(RequestState const& request) {
    // Starting from an empty object is what makes blank variables come out as {}.
    platform::json::Value variables = platform::json::Object{};
    if (auto text = trim(request.graphql.variables); !text.empty()) {
        auto parsed = platform::json::parse(text);
        if (!parsed)
            return platform::fail(fmt::format("{}{}", kGraphQlVariablesError, parsed.error().message));
        variables = std::move(*parsed);
    }
    platform::json::Object body;
    body.set("query", platform::json::Value(request.graphql.query));
    body.set("variables", std::move(variables));
    return platform::json::write_compact(platform::json::Value(std::move(body)));
}

std::string mime_type_for_path(std::string_view path) {
    struct Type {
        std::string_view extension;
        std::string_view media_type;
    };
    static constexpr Type kTypes[] = {
        {"gz", "application/gzip"}, {"txt", "text/plain"},        {"log", "text/plain"},
        {"csv", "text/csv"},        {"xml", "application/xml"},   {"htm", "text/html"},
        {"html", "text/html"},      {"pdf", "application/pdf"},   {"png", "image/png"},
        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
        {"svg", "image/svg+xml"},   {"zip", "application/zip"},   {"mp4", "video/mp4"},
        {"mp3", "audio/mpeg"},      {"json", "application/json"}, {"webp", "image/webp"},
    };
    // Only the last dot counts: "archive.tar.GZ" is looked up as "gz". A name ending in a dot
    // gives an empty extension, which matches no entry.
    auto dot = path.rfind('.');
    if (dot != std::string_view::npos) {
        auto extension = platform::ascii::lowered(path.substr(dot + 1));
        for (auto const& t : kTypes)
            if (extension == t.extension) return std::string(t.media_type);
    }
    return "application/octet-stream";
}

std::string make_boundary() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    auto counter = g_boundary_counter.fetch_add(1, std::memory_order_relaxed);
    // A clock before the epoch counts as 0. With 255 nanoseconds and counter 16 the prefix is
    // followed by "ff10".
    return fmt::format("{}{:x}{:x}", kBoundaryPrefix, nanos < 0 ? 0 : static_cast<std::uint64_t>(nanos),
                       counter);
}

platform::Result<std::optional<BuiltBody>> build_request_body(RequestState const& request) {
    // Checking has_body first means the cases below can rely on a non-blank body, query or path,
    // or on at least one row.
    if (!request_url::method_allows_body(request.method) || !has_body(request))
        return std::optional<BuiltBody>{};
    BuiltBody out;
    switch (request.body_mode) {
        case BodyMode::raw:
            out.bytes = request.body;
            switch (request.raw_format) {
                // Plain text leaves the content type unset rather than naming one.
                case RawFormat::text: break;
                case RawFormat::json: out.content_type = "application/json"; break;
                case RawFormat::xml: out.content_type = "application/xml"; break;
                case RawFormat::sparql: out.content_type = "application/sparql-query"; break;
            }
            break;
        case BodyMode::form_url_encoded:
            out.bytes = form_urlencoded_body(request);
            out.content_type = "application/x-www-form-urlencoded";
            break;
        case BodyMode::multipart_form: {
            // One boundary goes into both the bytes and the header; two calls would give different
            // values and the receiver could not split the parts.
            auto boundary = make_boundary();
            out.bytes = TRY(multipart_body(request, boundary));
            out.content_type = "multipart/form-data; boundary=" + boundary;
            out.override_content_type = true;
            break;
        }
        case BodyMode::graph_ql:
            out.bytes = TRY(graphql_body_json(request));
            out.content_type = "application/json";
            break;
        case BodyMode::binary_file: {
            // The trimmed path is used for reading, for the error text and for guessing the type.
            auto path = std::string(trim(request.binary_file));
            auto bytes = read_body_file(path);
            if (!bytes)
                return platform::fail(fmt::format("Couldn't read {}: {}", path, bytes.error().message));
            out.bytes = std::move(*bytes);
            out.content_type = mime_type_for_path(file_name_of(path));
            break;
        }
    }
    return std::optional<BuiltBody>(std::move(out));
}

}  // namespace domain::request
