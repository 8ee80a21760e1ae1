/*
 * Builds a `RequestState` from a Postman request value, reading method, URL, headers, body and
 * auth in that order. The headers have to be in place before the body, which reads their content
 * type and may add a row to them. `convert_url` chooses between the written URL and its parts,
 * then settles whether the query lives in rows or stays in the URL text, so that it is never held
 * in both. One row reader serves headers, query entries, path variables and urlencoded forms.
 * Nothing is kept between calls; each function works on its arguments alone.
 */
#include "domain/import/postman/request.h"

#include <algorithm>

#include "domain/auth/auth_text.h"
#include "domain/import/headers.h"
#include "domain/import/map_auth.h"
#include "domain/import/postman/auth.h"
#include "domain/import/url.h"
#include "domain/request_url/body.h"
#include "platform/ascii.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::import::postman {

using request::KeyValue;

namespace {

// An element without the flag counts as switched on.
bool disabled(JsonValue const& element) { return flag_field(element, "disabled").value_or(false); }

// Decides whether a query may leave the URL text: rows that are all switched off or empty on both
// sides do not justify cutting it at the "?".
bool has_live_row(std::vector<KeyValue> const& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](KeyValue const& r) { return r.enabled && (!r.key.empty() || !r.value.empty()); });
}

// Postman sends what the parts say, so they win over "raw" when they name
// a host; a query that only "raw" holds is kept rather than lost.
std::string assemble_address(JsonValue const& url, std::string_view raw) {
    std::string out;
    if (auto protocol = text_field(url, "protocol"); !protocol.empty()) out += protocol + "://";
    // A password is read only along with a user, so the text before the host is "user@" or
    // "user:password@", never ":password@".
    if (auto const* auth = object_member(&url, "auth")) {
        if (auto user = text_field(*auth, "user"); !user.empty()) {
            out += user;
            if (auto password = text_field(*auth, "password"); !password.empty()) out += ":" + password;
            out += '@';
        }
    }
    // An array such as ["api", "example", "com"] becomes "api.example.com"; a host given as one
    // text goes in unchanged.
    out += join_url_parts(member(url, "host"), ".");
    if (auto port = text_field(url, "port"); !port.empty()) out += ":" + port;
    // Parts each follow a "/", so an empty first part gives "//"; a text
    // has one "/" before it, its own or one added.
    auto const* path = member(url, "path");
    if (path && path->is_array()) {
        if (!path->as_array().empty()) out += '/' + join_url_parts(path, "/");
    } else if (auto text = join_url_parts(path, "/"); !text.empty()) {
        if (!text.starts_with('/')) out += '/';
        out += text;
    }
    // A "query" array decides even when it is empty, in which case no "?" is written; the query of
    // `raw` counts only when there is no such array.
    if (auto const* query = array_member(&url, "query")) {
        auto pieces = query_string_piece(query->as_array());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            out += i == 0 ? '?' : '&';
            out += pieces[i];
        }
    } else if (auto mark = raw.find('?'); mark != std::string_view::npos) {
        out += raw.substr(mark);
    }
    return out;
}

// Tells apart the languages that `raw_format` folds into plain text, so an HTML or JavaScript body
// still gets its own type.
std::string_view text_content_type(JsonValue const& body) {
    auto const* raw = object_member(object_member(&body, "options"), "raw");
    auto language = platform::ascii::lowered(raw ? text_field(*raw, "language") : std::string());
    if (language == "html") return "text/html";
    if (language == "javascript") return "application/javascript";
    return "text/plain";
}

// `typed`: the body goes out, so the type it implies becomes a header row.
void convert_body(JsonValue const& body, request::RequestState& r, bool typed) {
    // A missing or unknown mode matches no branch and leaves the request's body fields at their
    // defaults.
    auto mode = platform::ascii::lowered(text_field(body, "mode"));
    if (mode == "raw") {
        r.body_mode = request::BodyMode::raw;
        r.body = text_field(body, "raw");
        // Needs the request's own headers, and has to run before a content type row is added
        // below, or it would read back that added type.
        r.raw_format = raw_format(body, r.headers);
        switch (r.raw_format) {
            case request::RawFormat::json:
                if (typed) ensure_content_type_header(r.headers, "application/json");
                break;
            case request::RawFormat::xml:
                if (typed) ensure_content_type_header(r.headers, "application/xml");
                break;
            case request::RawFormat::sparql:
                if (typed) ensure_content_type_header(r.headers, "application/sparql-query");
                break;
            case request::RawFormat::text:
                // Postman types a text body by its language, as it sends it.
                if (typed && !r.body.empty()) ensure_content_type_header(r.headers, text_content_type(body));
                break;
        }
    } else if (mode == "urlencoded") {
        r.body_mode = request::BodyMode::form_url_encoded;
        r.form_params = collect_rows(array_field(body, "urlencoded"));
    } else if (mode == "formdata") {
        r.body_mode = request::BodyMode::multipart_form;
        r.multipart_params = formdata_rows(array_field(body, "formdata"));
    } else if (mode == "file") {
        r.body_mode = request::BodyMode::binary_file;
        if (auto const* file = object_member(&body, "file")) r.binary_file = text_field(*file, "src");
    } else if (mode == "graphql") {
        r.body_mode = request::BodyMode::graph_ql;
        // GraphQL goes out wrapped in JSON, hence the JSON type whatever the query text looks
        // like.
        r.graphql = graphql_body(member(body, "graphql"));
        if (typed) ensure_content_type_header(r.headers, "application/json");
    }
}

}  // namespace

// The comparison is exact, so the method must arrive in upper case; `convert_request` upper-cases
// it first.
bool prunes_body(std::string_view method) {
    return method == "COPY" || method == "PURGE" || method == "UNLOCK";
}

std::optional<request::RequestState> convert_request(JsonValue const& value, auth::AuthState const& inherited,
                                                     request::RequestSettings const& settings,
                                                     bool keep_body) {
    request::RequestState r;
    r.settings = settings;
    // A bare text is only a URL: its query stays in the text instead of becoming rows, the method
    // keeps its default and the auth is the inherited one.
    if (value.is_string()) {
        r.url = strip_fragment(value.as_string());
        r.auth = inherited;
        return r;
    }
    if (!value.is_object()) return std::nullopt;

    auto method = auth::ascii_upper(platform::text::trim(text_field(value, "method")));
    // A missing or blank method is a GET.
    r.method = method.empty() ? "GET" : method;

    auto url = convert_url(member(value, "url"));
    r.url = std::move(url.url);
    // Matches the variables against the URL text, so it has to follow the assignment of `r.url`.
    r.path_params = sync_path_params(r.url, url.variables);
    // Rows empty on both sides, as a split of the URL text can leave, are dropped here.
    // Switched-off rows with some text stay.
    for (auto& row : url.query)
        if (!row.key.empty() || !row.value.empty()) r.params.push_back(std::move(row));

    r.headers = read_headers(member(value, "header"));

    // A body Postman prunes is left out as a switched-off one is; GET and
    // HEAD keep theirs, which is never sent.
    bool const pruned = !keep_body && prunes_body(r.method);
    // The last argument only governs the implied header row: for a method that sends no body the
    // content is still stored, but no content type is added.
    if (auto const* body = object_member(&value, "body"); body && !disabled(*body) && !pruned)
        convert_body(*body, r, request_url::method_allows_body(r.method));

    // An "auth" that is not an object, null for instance, counts as absent and the inherited auth
    // applies unchanged.
    if (auto const* a = object_member(&value, "auth"))
        r.auth = map_auth(convert_auth(*a), inherited, true);
    else
        r.auth = inherited;
    return r;
}

std::string strip_fragment(std::string_view text) {
    // A "#" inside a placeholder belongs to a variable's name.
    std::size_t at = 0;
    // Each round either cuts at a "#" that comes before the next "{{" or jumps past the closed
    // placeholder. "a/{{x#1}}/b#top" first skips "{{x#1}}", then cuts at the second "#" and gives
    // "a/{{x#1}}/b". With no "#" left, `hash` is npos and `substr` returns the whole text.
    for (;;) {
        auto hash = text.find('#', at);
        auto open = text.find("{{", at);
        if (hash == std::string_view::npos || open == std::string_view::npos || hash < open)
            return std::string(text.substr(0, hash));
        auto close = text.find("}}", open + 2);
        // An unclosed "{{" is ordinary text, so the "#" after it does start a fragment.
        if (close == std::string_view::npos) return std::string(text.substr(0, hash));
        at = close + 2;
    }
}

// The separator stands between elements even when one is empty, so ["a", "", "b"] joined with "/"
// gives "a//b". Object elements contribute their "value"; a value that is not an array is returned
// as its own text.
std::string join_url_parts(JsonValue const* parts, std::string_view separator) {
    if (!parts) return {};
    if (!parts->is_array()) return value_to_string(*parts);
    std::string out;
    bool first = true;
    for (auto const& e : parts->as_array()) {
        if (!first) out += separator;
        first = false;
        out += e.is_object() ? text_field(e, "value") : value_to_string(e);
    }
    return out;
}

// With `key` set, "{{a&b}}&c=d" becomes "{{a&b}}%26c%3Dd". A "%" is left alone, so an escape
// already in the text, such as "%2F", is not escaped twice.
std::string escape_query_part(std::string_view text, bool key) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A placeholder keeps its name; what its value holds goes as it is.
        if (text.substr(i).starts_with("{{")) {
            auto close = text.find("}}", i + 2);
            // Without a closing "}}" the braces fall through and are copied like any other
            // character.
            if (close != std::string_view::npos) {
                out += text.substr(i, close + 2 - i);
                // Stops on the second closing brace; the loop's own increment then steps past it.
                i = close + 1;
                continue;
            }
        }
        char const c = text[i];
        if (c == '&')
            out += "%26";
        else if (c == '#')
            out += "%23";
        else if (c == '=' && key)
            out += "%3D";
        else
            out += c;
    }
    return out;
}

// An entry with key "a=b" and value "c&d" gives the piece "a%3Db=c%26d", so the first bare "=" is
// the one between key and value.
std::vector<std::string> query_string_piece(JsonElements elements) {
    std::vector<std::string> pieces;
    for (auto const& e : elements) {
        if (!e.is_object() || disabled(e)) continue;
        // An empty value is sent as "key="; a missing or null one as "key",
        // and an empty entry as an empty piece ("?&&").
        auto piece = escape_query_part(text_field(e, "key"), true);
        if (auto const* value = member(e, "value"); value && !value->is_null())
            piece += "=" + escape_query_part(value_to_string(*value), false);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

namespace {

// A row cut out of a placeholder ({{a&b}} split at its "&") would no longer
// be one after the split.
bool placeholders_whole(std::string_view text) {
    for (std::size_t at = 0;;) {
        auto open = text.find("{{", at);
        auto close = text.find("}}", at);
        if (open == std::string_view::npos) return close == std::string_view::npos;
        // A "}}" ahead of the next "{{" is the tail of a placeholder opened in another row, such
        // as "b}}" from "{{a&b}}".
        if (close < open) return false;
        close = text.find("}}", open + 2);
        if (close == std::string_view::npos) return false;
        at = close + 2;
    }
}

// Whether the rows, written out again at send (as typed, key alone for an
// empty value), give the query as written. Otherwise the query stays in the
// URL text and goes as written, so an escape such as %2F, "???", "&&&", an
// empty key or "k=" survive.
bool rows_give_written_query(std::string_view address, std::vector<request::KeyValue> const& rows) {
    auto const mark = address.find('?');
    if (mark == std::string_view::npos) return true;
    // Without an enabled row the URL text goes as it stands.
    if (std::none_of(rows.begin(), rows.end(), [](auto const& row) { return row.enabled; })) return true;
    std::string rebuilt;
    for (auto const& row : rows) {
        if (!row.enabled) continue;
        if (platform::text::is_blank(row.key) || !placeholders_whole(row.key) ||
            !placeholders_whole(row.value))
            return false;
        // The blank-key test above ensures the text is not empty after the first enabled row, so
        // emptiness is enough to spot that row.
        if (!rebuilt.empty()) rebuilt += '&';
        rebuilt += row.key;
        if (!row.value.empty()) rebuilt += "=" + row.value;
    }
    // For "?a=1&b" the rows (a, 1) and (b, empty) rebuild "a=1&b" and may stay. For "?k=" the row
    // (k, empty) rebuilds only "k", which differs, so the query remains text.
    return rebuilt == address.substr(mark + 1);
}

// The rows are cleared whenever the full address goes back into the URL; keeping both would state
// the query twice.
void keep_query_as_written(ConvertedUrl& out, std::string address) {
    if (rows_give_written_query(address, out.query)) return;
    out.url = std::move(address);
    out.query.clear();
}

}  // namespace

ConvertedUrl convert_url(JsonValue const* url) {
    ConvertedUrl out;
    if (!url) return out;
    if (url->is_string()) {
        auto stripped = strip_fragment(url->as_string());
        auto split = split_request_url(stripped);
        // Cuts the URL at its query only if some row can carry it; otherwise the text stays whole.
        // The check below may still put the full text back.
        out.url = has_live_row(split.params) ? std::move(split.base) : stripped;
        out.query = std::move(split.params);
        keep_query_as_written(out, std::move(stripped));
        return out;
    }
    if (!url->is_object()) {
        out.url = value_to_string(*url);
        return out;
    }
    auto raw = strip_fragment(text_field(*url, "raw"));
    // The parts are used when they name a host, or when there is no written URL to fall back on. A
    // host-less object with a filled "raw" keeps that text.
    bool const from_parts = is_filled(join_url_parts(member(*url, "host"), ".")) || !is_filled(raw);
    auto address = from_parts ? assemble_address(*url, raw) : raw;
    out.query = collect_rows(array_field(*url, "query"));
    // Escapes the rows just as `query_string_piece` escaped the pieces in the address; otherwise a
    // value such as "a&b" would never equal the written "a%26b" in the comparison below.
    for (auto& row : out.query) {
        row.key = escape_query_part(row.key, true);
        row.value = escape_query_part(row.value, false);
    }
    // With no readable query entry, the rows come from the address itself, for example when only
    // "raw" holds a query.
    if (out.query.empty() && address.find('?') != std::string::npos)
        out.query = split_request_url(address).params;
    out.variables = collect_rows(array_field(*url, "variable"));
    // Has to read `address` before the next statement moves it away.
    out.url = has_live_row(out.query) ? split_request_url(address).base : address;
    keep_query_as_written(out, std::move(address));
    return out;
}

std::optional<KeyValue> parse_header_line(std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto key = platform::text::trim(line.substr(0, colon));
    if (key.empty()) return std::nullopt;
    return KeyValue{std::string(key), std::string(platform::text::trim(line.substr(colon + 1))), "", true};
}

std::vector<KeyValue> header_lines(std::string_view text) {
    std::vector<KeyValue> rows;
    for (;;) {
        auto nl = text.find('\n');
        // On the last line `nl` is npos, so `substr` takes all that remains and the loop ends
        // after it.
        if (auto row = parse_header_line(text.substr(0, nl))) rows.push_back(std::move(*row));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return rows;
}

// An element that is not an object is read as a "key: value" line. An object needs a key or a
// value to count; a description alone does not make a row.
std::optional<KeyValue> read_row(JsonValue const& element) {
    if (!element.is_object()) return parse_header_line(value_to_string(element));
    KeyValue row{text_field(element, "key"), text_field(element, "value"), "", true};
    if (row.key.empty() && row.value.empty()) return std::nullopt;
    row.description = text_field(element, "description");
    row.enabled = !disabled(element);
    return row;
}

std::vector<KeyValue> collect_rows(JsonElements elements) {
    std::vector<KeyValue> rows;
    for (auto const& e : elements)
        if (auto row = read_row(e)) rows.push_back(std::move(*row));
    return rows;
}

std::vector<KeyValue> read_headers(JsonValue const* headers) {
    if (!headers) return {};
    if (headers->is_string()) return header_lines(headers->as_string());
    if (headers->is_array()) return collect_rows(headers->as_array());
    return {};
}

// Order and repeated names are kept, as repeated headers are legal; a row with a value but no name
// is dropped.
std::vector<response::HeaderPair> header_pairs(JsonValue const* headers) {
    std::vector<response::HeaderPair> pairs;
    for (auto& row : read_headers(headers))
        if (!row.key.empty()) pairs.emplace_back(std::move(row.key), std::move(row.value));
    return pairs;
}

// The language named in the body options wins over the headers. The content type is consulted only
// when that language is missing or unknown, and plain text is the last resort.
request::RawFormat raw_format(JsonValue const& body, std::vector<KeyValue> const& headers) {
    auto const* raw = object_member(object_member(&body, "options"), "raw");
    auto language = platform::ascii::lowered(raw ? text_field(*raw, "language") : std::string());
    if (language == "json") return request::RawFormat::json;
    if (language == "xml") return request::RawFormat::xml;
    if (language == "sparql") return request::RawFormat::sparql;
    if (language == "text" || language == "html" || language == "javascript") return request::RawFormat::text;
    auto content_type = content_type_header(headers);
    if (!content_type) return request::RawFormat::text;
    return raw_format_from_content_type(*content_type).value_or(request::RawFormat::text);
}

request::GraphQlBody graphql_body(JsonValue const* graphql) {
    request::GraphQlBody out;
    if (!graphql || !graphql->is_object()) return out;
    out.query = text_field(*graphql, "query");
    auto const* variables = member(*graphql, "variables");
    if (!variables || variables->is_null()) return out;
    // Variables given as a text stay exactly as typed, even when they are not valid JSON;
    // structured ones are written out as JSON text.
    out.variables =
        variables->is_string() ? variables->as_string() : platform::json::write_pretty(*variables);
    return out;
}

// Yields one part per file: key "f" with "src" ["a.png", "b.png"] gives two parts named "f" that
// share type, description and enabled flag. Entries without a key are left out.
std::vector<request::MultipartParam> formdata_rows(JsonElements elements) {
    std::vector<request::MultipartParam> parts;
    for (auto const& e : elements) {
        if (!e.is_object()) continue;
        auto key = text_field(e, "key");
        if (key.empty()) continue;
        request::MultipartParam part;
        part.key = key;
        part.enabled = !disabled(e);
        part.content_type = text_field(e, "contentType");
        part.description = text_field(e, "description");
        auto const* src = member(e, "src");
        // Postman marks some file parts only by their "src".
        bool file = platform::ascii::equals_ignoring_case(text_field(e, "type"), "file") || src;
        part.kind = file ? request::MultipartKind::file : request::MultipartKind::text;
        std::vector<std::string> values;
        if (src && src->is_array()) {
            for (auto const& s : src->as_array()) values.push_back(value_to_string(s));
            // An empty file list still gives one part with an empty value, so the row survives the
            // import.
            if (values.empty()) values.emplace_back();
        } else if (src) {
            values.push_back(value_to_string(*src));
        } else {
            values.push_back(text_field(e, "value"));
        }
        for (auto& v : values) {
            auto one = part;
            one.value = std::move(v);
            parts.push_back(std::move(one));
        }
    }
    return parts;
}

}  // namespace domain::import::postman
