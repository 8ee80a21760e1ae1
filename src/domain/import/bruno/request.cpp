/*
 * Builds a RequestState from a request block and supplies the row, variable, settings and script
 * readers used along the way. convert_request runs in a fixed order: it sorts parameters into path
 * and query rows, rewrites the URL, merges headers, then converts the body and finally the auth.
 * The body step reads and extends the merged headers, and the bearer step turns off entries in
 * them, so both have to follow the merge. Settings are resolved beforehand through read_settings,
 * and scripts are converted apart from the request by convert_scripts.
 */
#include "domain/import/bruno/request.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "domain/auth/auth_text.h"
#include "domain/import/bruno/auth.h"
#include "domain/import/headers.h"
#include "domain/import/map_auth.h"
#include "domain/import/url.h"
#include "domain/script/translate/lower.h"
#include "domain/script/translate/native_rewrites.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::import::bruno {

using request::KeyValue;

namespace {

// A missing flag, or one parse_flag cannot read, counts as enabled.
bool enabled(JsonValue const& element) { return parse_flag(member(element, "enabled")).value_or(true); }

// "{id}" becomes ":id"; a "{{id}}" template reference is left alone.
void brace_to_colon(std::string& url, std::string_view key) {
    // An empty key would search for "{}" and turn each one in the URL into a bare colon.
    if (key.empty()) return;
    std::string needle = "{" + std::string(key) + "}";
    std::string replacement = ":" + std::string(key);
    std::size_t pos = 0;
    while ((pos = url.find(needle, pos)) != std::string::npos) {
        // One extra brace on either side is enough to leave the match alone. With key "id",
        // "/a/{id}/{{id}}" becomes "/a/:id/{{id}}".
        bool doubled = (pos > 0 && url[pos - 1] == '{') ||
                       (pos + needle.size() < url.size() && url[pos + needle.size()] == '}');
        if (doubled) {
            pos += needle.size();
            continue;
        }
        url.replace(pos, needle.size(), replacement);
        pos += replacement.size();
    }
}

bool has_brace(std::string_view key) { return key.find_first_of("{}") != std::string_view::npos; }

// The same for many keys without braces in one pass. Such a key matches only
// a whole "{name}" token; tokens never overlap, and no replacement changes
// whether a brace stands before or after another token, so one pass gives
// what replacing the keys one after another gives.
void braces_to_colons(std::string& url, std::unordered_set<std::string_view> const& keys) {
    if (keys.empty()) return;
    std::string out;
    out.reserve(url.size());
    // Everything in `url` before `done` has been dealt with in `out`. The URL itself stays
    // unchanged during the scan, so `name` and the neighbour checks read the original text.
    std::size_t done = 0;
    for (std::size_t open = url.find('{'); open != std::string::npos;) {
        auto close = url.find_first_of("{}", open + 1);
        if (close == std::string::npos) break;
        // A second opening brace before any closing one starts the token afresh: in "{a{id}" the
        // token is "{id}". This also moves "{{id}}" on to its inner brace, where the check below
        // sees the outer one.
        if (url[close] == '{') {
            open = close;
            continue;
        }
        auto name = std::string_view(url).substr(open + 1, close - open - 1);
        bool doubled =
            (open > 0 && url[open - 1] == '{') || (close + 1 < url.size() && url[close + 1] == '}');
        if (!doubled && keys.contains(name)) {
            out.append(url, done, open - done);
            out += ':';
            out += name;
            done = close + 1;
        }
        open = url.find('{', close + 1);
    }
    out.append(url, done);
    url = std::move(out);
}

// Path rows in order: runs of brace-free keys go in one pass each, a key with
// a brace in it on its own.
void rewrite_path_keys(std::string& url, std::vector<KeyValue> const& path_rows) {
    // Holds views of the keys in `path_rows`, so those strings must stay in place until the last
    // pass.
    std::unordered_set<std::string_view> run;
    for (auto const& row : path_rows) {
        if (row.key.empty()) continue;
        if (!has_brace(row.key)) {
            run.insert(row.key);
            continue;
        }
        // The collected keys have to be applied before this one, because row order can change the
        // result. For "/{a{id}}", the keys "id" then "a{id}" give "/:a{id}", while the reverse
        // order gives "/:a:id".
        braces_to_colons(url, run);
        run.clear();
        brace_to_colon(url, row.key);
    }
    braces_to_colons(url, run);
}

// A string is taken as finished text, since writing it as JSON would wrap it in quotes; an object
// or any other value is serialized. Absent and null both give empty text.
std::string graphql_variables(JsonValue const* v) {
    if (!v || v->is_null()) return {};
    if (v->is_string()) return v->as_string();
    return platform::json::write_pretty(*v);
}

// Yields one part per value, so a file field with two paths becomes two parts that share key,
// kind, type, description and enabled flag. Elements without a name are dropped.
std::vector<request::MultipartParam> multipart(JsonElements elements) {
    std::vector<request::MultipartParam> parts;
    for (auto const& e : elements) {
        if (!e.is_object()) continue;
        auto name = text_field(e, "name");
        if (name.empty()) continue;
        request::MultipartParam part;
        part.key = name;
        part.kind = platform::ascii::equals_ignoring_case(text_field(e, "type"), "file")
                        ? request::MultipartKind::file
                        : request::MultipartKind::text;
        part.content_type = text_field(e, "contentType");
        part.description = text_field(e, "description");
        part.enabled = enabled(e);
        std::vector<std::string> values;
        auto const* value = member(e, "value");
        if (value && value->is_array() && !value->as_array().empty()) {
            for (auto const& v : value->as_array()) values.push_back(value_to_string(v));
        } else if (value && !value->is_array()) {
            values.push_back(value_to_string(*value));
        } else {
            // A missing value or an empty array still yields one part with an empty value, so the
            // field itself is not lost.
            values.emplace_back();
        }
        for (auto& v : values) {
            auto one = part;
            one.value = std::move(v);
            parts.push_back(std::move(one));
        }
    }
    return parts;
}

// The selected file, else the first; none for no file.
JsonValue const* selected_file(JsonElements files) {
    if (files.empty()) return nullptr;
    // The first element flagged as selected wins. Unlike `enabled`, a missing flag counts as false
    // here. The empty check above is what makes front() valid.
    auto chosen = std::find_if(files.begin(), files.end(), [](JsonValue const& f) {
        return parse_flag(member(f, "selected")).value_or(false);
    });
    return &(chosen != files.end() ? *chosen : files.front());
}

// The type a body mode implies, under the name the CLI gives it, so that
// scripts find it as req.getHeader("content-type").
void imply_content_type(request::RequestState& r, std::string_view content_type) {
    ensure_content_type_header(r.headers, content_type, "content-type");
}

// Expects r.headers to hold the merged headers already. A mode that matches no branch, or a
// missing one, leaves the request's body fields as they were.
void convert_body(JsonValue const& body, request::RequestState& r) {
    auto mode = text_field(body, "mode");
    // The mode doubles as the name of the member with the text: mode "json" reads body["json"],
    // mode "sparql" reads body["sparql"].
    auto raw = [&](request::RawFormat format, char const* content_type) {
        r.body_mode = request::BodyMode::raw;
        r.raw_format = format;
        r.body = text_field(body, mode);
        imply_content_type(r, content_type);
    };
    if (mode == "json") {
        raw(request::RawFormat::json, "application/json");
    } else if (mode == "xml") {
        raw(request::RawFormat::xml, "application/xml");
    } else if (mode == "sparql") {
        raw(request::RawFormat::sparql, "application/sparql-query");
    } else if (mode == "text") {
        r.body = text_field(body, "text");
        // A content type header already in the list, inherited or own, decides the raw format,
        // with plain text for a type that maps to none. Only when there is no such header is one
        // implied.
        auto content_type = content_type_header(r.headers);
        if (content_type)
            r.raw_format = raw_format_from_content_type(*content_type).value_or(request::RawFormat::text);
        else
            imply_content_type(r, "text/plain");
    } else if (mode == "file") {
        r.body_mode = request::BodyMode::binary_file;
        if (auto const* file = selected_file(array_field(body, "file"))) {
            r.binary_file = text_field(*file, "filePath");
            // The type the file is sent as (`@contentType(...)` in a .bru file).
            if (auto type = text_field(*file, "contentType"); !platform::text::is_blank(type))
                imply_content_type(r, platform::text::trim(type));
        }
    } else if (mode == "graphql") {
        r.body_mode = request::BodyMode::graph_ql;
        // Without a "graphql" object the mode stays GraphQL, with query and variables untouched.
        if (auto const* g = object_member(&body, "graphql")) {
            r.graphql.query = text_field(*g, "query");
            r.graphql.variables = graphql_variables(member(*g, "variables"));
        }
    } else if (mode == "multipartForm") {
        r.body_mode = request::BodyMode::multipart_form;
        r.multipart_params = multipart(array_field(body, "multipartForm"));
    } else if (mode == "formUrlEncoded") {
        r.body_mode = request::BodyMode::form_url_encoded;
        r.form_params = read_rows(array_field(body, "formUrlEncoded"));
    }
}

}  // namespace

request::RequestState convert_request(JsonValue const& block, LevelDefaults const& defaults,
                                      request::RequestSettings const& settings) {
    request::RequestState r;
    auto method = auth::ascii_upper(platform::text::trim(text_field(block, "method")));
    // A missing or blank method becomes GET; " post " becomes "POST".
    r.method = method.empty() ? "GET" : method;
    r.url = text_field(block, "url");

    std::vector<KeyValue> path_rows;
    for (auto const& e : array_field(block, "params")) {
        auto row = read_row(e);
        if (!row) continue;
        // Only rows of type "path" take part in the URL rewrite; rows with any other type, or
        // none, become query parameters.
        if (platform::ascii::equals_ignoring_case(text_field(e, "type"), "path")) {
            path_rows.push_back(std::move(*row));
        } else {
            r.params.push_back(std::move(*row));
        }
    }
    // The rewrite comes first so that sync_path_params is given the URL in its colon form:
    // "/users/{id}" with a path row "id" arrives there as "/users/:id".
    rewrite_path_keys(r.url, path_rows);
    r.path_params = sync_path_params(r.url, path_rows);

    r.headers = defaults.headers;
    merge_headers(r.headers, read_rows(array_field(block, "headers")));

    if (auto const* body = object_member(&block, "body")) convert_body(*body, r);

    // A block without an auth object takes the inherited auth whole; otherwise the inherited one
    // is handed to map_auth along with the block's own.
    if (auto const* a = object_member(&block, "auth"))
        r.auth = map_auth(convert_auth(*a), defaults.auth, false);
    else
        r.auth = defaults.auth;
    // Bruno's bearer auth replaces an Authorization header, also when its
    // token comes out empty; the header stays in the list, turned off.
    if (r.auth.kind == auth::AuthKind::bearer)
        for (auto& h : r.headers)
            if (h.enabled &&
                platform::ascii::equals_ignoring_case(platform::text::trim(h.key), "authorization"))
                h.enabled = false;
    r.settings = settings;

    if (auto const* vars = object_member(&block, "vars")) {
        r.vars.pre_request = read_variables(array_field(*vars, "req"));
        for (auto const& e : array_field(*vars, "res"))
            if (auto v = response_var(e)) r.vars.post_response.push_back(std::move(*v));
    }
    return r;
}

// The two places are alternatives and are never combined: "request"."settings" is consulted only
// if the item has no "settings" object itself. A field that is absent or unreadable keeps its
// value from `base`.
request::RequestSettings read_settings(JsonValue const& item, request::RequestSettings const& base) {
    auto const* s = object_member(&item, "settings");
    if (!s) s = object_member(object_member(&item, "request"), "settings");
    auto out = base;
    if (!s) return out;
    if (auto v = flag_field(*s, "encodeUrl")) out.encode_url = *v;
    if (auto v = flag_field(*s, "followRedirects")) out.follow_redirects = *v;
    // A count past the 32-bit range means "no limit" more than it means 0.
    if (auto v = uint_field(*s, "maxRedirects"))
        out.max_redirects = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(*v, std::numeric_limits<std::uint32_t>::max()));
    // Milliseconds are rounded up to whole seconds: 1500 gives 2, 2000 gives 2 and 0 stays 0.
    // Rounding down would turn 500 into 0. Testing the remainder, rather than adding 999 first,
    // cannot overflow for large inputs.
    if (auto ms = uint_field(*s, "timeout")) out.timeout_secs = *ms / 1000 + (*ms % 1000 != 0 ? 1 : 0);
    return out;
}

std::optional<KeyValue> read_row(JsonValue const& element) {
    KeyValue row{text_field(element, "name"), text_field(element, "value"), "", true};
    // A row is dropped only when both texts are empty, so one with a value but no key survives;
    // header_pairs filters those out itself.
    if (row.key.empty() && row.value.empty()) return std::nullopt;
    row.description = text_field(element, "description");
    row.enabled = enabled(element);
    return row;
}

std::vector<KeyValue> read_rows(JsonElements elements) {
    std::vector<KeyValue> rows;
    for (auto const& e : elements)
        if (auto row = read_row(e)) rows.push_back(std::move(*row));
    return rows;
}

std::vector<response::HeaderPair> header_pairs(JsonElements elements) {
    std::vector<response::HeaderPair> pairs;
    for (auto& row : read_rows(elements))
        if (row.enabled && !row.key.empty()) pairs.emplace_back(std::move(row.key), std::move(row.value));
    return pairs;
}

// Expects v.value to be filled in. If the value does not read as the declared type, both kind and
// value are left alone.
void apply_data_type(JsonValue const& element, request::EnvVar& v) {
    auto const type = text_field(element, "dataType");
    auto const trimmed = std::string(platform::text::trim(v.value));
    // Booleans are compared untrimmed, so " true" stays plain text, whereas " 42 " declared as a
    // number is accepted and stored as "42".
    if (type == "boolean" && (v.value == "true" || v.value == "false")) {
        v.kind = request::EnvVarKind::boolean;
    } else if (type == "number" || type == "object") {
        auto parsed = platform::json::parse(trimmed);
        if (!parsed) return;
        if (type == "number" && parsed->is_number()) {
            // The parsed number serves only as a check. Storing the trimmed source text keeps its
            // spelling, so "1.50" is not rewritten.
            v.kind = request::EnvVarKind::number;
            v.value = trimmed;
        } else if (type == "object" && (parsed->is_object() || parsed->is_array())) {
            // The declared type "object" covers arrays too: "[1, 2]" becomes JSON with the value
            // "[1,2]".
            v.kind = request::EnvVarKind::json;
            v.value = platform::json::write_compact(*parsed);
        }
    }
}

std::optional<request::EnvVar> request_var(JsonValue const& element) {
    if (!element.is_object()) return std::nullopt;
    auto name_text = text_field(element, "name");
    auto name = platform::text::trim(name_text);
    if (name.empty()) return std::nullopt;
    request::EnvVar v;
    v.key = std::string(name);
    v.value = text_field(element, "value");
    v.enabled = enabled(element);
    // Has to come after v.value is set, because it checks and may rewrite that value.
    apply_data_type(element, v);
    return v;
}

std::vector<request::EnvVar> read_variables(JsonElements elements) {
    std::vector<request::EnvVar> out;
    for (auto const& e : elements)
        if (auto v = request_var(e)) out.push_back(std::move(*v));
    return out;
}

std::optional<request::PostResponseVar> response_var(JsonValue const& element) {
    auto name = text_field(element, "name");
    // `n` only views `name`, so `name` must outlive it until v.name takes its copy.
    std::string_view n = name;
    // The marker is removed before trimming and only as the very first character: "@ token " gives
    // "token", but " @token" keeps its "@". A lone "@" leaves no name and yields nothing.
    if (n.starts_with('@')) n.remove_prefix(1);
    n = platform::text::trim(n);
    if (n.empty()) return std::nullopt;
    request::PostResponseVar v;
    v.name = std::string(n);
    v.expression = std::string(platform::text::trim(text_field(element, "value")));
    v.enabled = enabled(element);
    v.target = request::VarTarget::environment;
    return v;
}

std::optional<std::string> script_text(JsonValue const* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return value->as_string();
    if (!value->is_array()) return std::nullopt;
    std::string out;
    // A flag is used instead of testing whether `out` is empty, so that leading blank lines
    // survive: ["", "x"] gives a line feed and then "x". Skipped elements leave no line behind, so
    // ["a", 1, "b"] joins just "a" and "b".
    bool first = true;
    for (auto const& line : value->as_array()) {
        if (!line.is_string()) continue;
        if (!first) out += '\n';
        first = false;
        out += line.as_string();
    }
    return out;
}

ImportedScripts convert_scripts(JsonValue const& block) {
    ImportedScripts out;
    if (!block.is_object()) return out;
    std::optional<std::string> before, after;
    auto const* script = member(block, "script");
    if (script && script->is_object()) {
        before = script_text(member(*script, "req"));
        after = script_text(member(*script, "res"));
    } else {
        // A script that is not an object but a plain text or an array of lines is taken as the
        // before-request script.
        before = script_text(script);
    }
    auto tests = script_text(member(block, "tests"));
    using opencollection::ScriptKind;
    // The order of this list is the order in which the scripts are stored. The pairs hold pointers
    // to the three locals, so no script text is copied to build it.
    for (auto [text, kind] :
         {std::pair{&before, ScriptKind::before_request}, std::pair{&after, ScriptKind::after_response},
          std::pair{&tests, ScriptKind::tests}}) {
        // Absent and blank scripts are both passed over and do not add to the script count.
        if (!*text || !is_filled(**text)) continue;
        out.runtime.scripts.push_back({kind, **text, opencollection::ScriptSyntax::bruno});
        ++out.scripts;
        // Measured only for the report: the script is stored as written.
        namespace tr = script::translate;
        auto measured = tr::lower_script_for_import(tr::rewrite_native_declarations(**text));
        out.attention += measured.attention;
        for (auto& w : measured.warnings) out.warnings.push_back(std::move(w.message));
    }
    // Assertions are read even if the block has no script, and those convert_assertion gives no
    // result for are left out.
    for (auto const& e : array_field(block, "assertions"))
        if (auto a = convert_assertion(e)) out.runtime.assertions.push_back(std::move(*a));
    return out;
}

}  // namespace domain::import::bruno
