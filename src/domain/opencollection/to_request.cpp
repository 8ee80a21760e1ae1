/*
 * Converts the records of a collection file into the request state and decides how a request's
 * query goes back into a file. `request_state_from_file` drives the reading: it rejects what is
 * not an HTTP request, then fills url, parameters, headers, body, auth, runtime and examples
 * through the helpers above it, some steps relying on earlier ones. `query_place` notes where a
 * file keeps its query, and `query_for_file` later uses that to split url and rows again, keeping
 * a split only if reading it gives the same request. `read_request_defaults` folds the auth of
 * several documents into one.
 */
#include "domain/opencollection/to_request.h"

#include <algorithm>
#include <limits>

#include "domain/collection/names.h"
#include "domain/import/headers.h"
#include "domain/opencollection/auth_state.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/values.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "platform/ascii.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"

namespace domain::opencollection {

namespace yaml = platform::yaml;
namespace json = platform::json;
using platform::ascii::equals_ignoring_case;
using request::BodyMode;
using request::KeyValue;
using request::MultipartParam;
using request::RawFormat;
using request::RequestState;

namespace {

// Milliseconds rounded up to whole seconds; only a non-negative integer counts.
std::uint64_t timeout_secs(std::optional<yaml::Value> const& timeout) {
    if (!timeout || !timeout->is_uint()) return 0;
    auto ms = timeout->as_uint();
    // Dividing first avoids the overflow that adding 999 could cause near the top of the range:
    // 1500 gives 1 + 1 = 2, 2000 gives 2, and 1 gives 1 rather than 0.
    return ms / 1000 + (ms % 1000 != 0 ? 1 : 0);
}

request::RequestSettings settings_from_file(std::optional<OcSettings> const& file) {
    request::RequestSettings s;
    // Without a settings section the defaults of `RequestSettings` apply; with one, each missing
    // key takes the fallback given below.
    if (!file) return s;
    s.follow_redirects = file->follow_redirects.value_or(true);
    s.max_redirects = file->max_redirects.value_or(10);
    s.timeout_secs = timeout_secs(file->timeout);
    s.verify_ssl = file->verify_ssl.value_or(true);
    s.proxy_url = file->proxy.value_or(std::string());
    s.encode_url = file->encode_url.value_or(true);
    return s;
}

// The file stores `disabled` and the request stores enabled, so the flag is inverted here.
KeyValue row_from(OcNamedValue const& row) {
    return KeyValue{row.name, row.value, row.description, !row.disabled};
}

std::string upper_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Built in one pass: replacing in place would move the tail once per hit.
void replace_all(std::string& text, std::string const& from, std::string const& to) {
    // An empty `from` would match at every position without moving `done` forward, and the loop
    // would never end.
    if (from.empty() || text.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    // The search goes on in the old text after the hit, so inserted text is never matched again.
    // With "{id}" to ":id", "/u/{id}/x" is built from "/u/", ":id" and the tail "/x".
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, done)) {
        out.append(text, done, at - done);
        out += to;
        done = at + from.size();
    }
    out.append(text, done);
    text = std::move(out);
}

// A row is enabled unless `disabled` is the boolean true.
bool row_enabled(yaml::Mapping const& item) { return !real_flag(item, "disabled").value_or(false); }

std::vector<KeyValue> form_rows(MaybeValue data) {
    std::vector<KeyValue> rows;
    for (auto const* item : mapping_items(data)) {
        auto name = value_text(item->find("name"));
        // Rows without a name are dropped even when they carry a value.
        if (name.empty()) continue;
        rows.push_back({std::move(name), value_text(item->find("value")),
                        value_text(item->find("description")), row_enabled(*item)});
    }
    return rows;
}

// Every value of a multipart item repeats the item's key, content type and
// description, so a long description over a long value list would multiply
// a small file into gigabytes. Past this much repeated text the request is
// not read at all (rather than read with rows missing).
constexpr std::size_t kMaxRepeatedMultipartBytes = std::size_t{64} << 20;

// An item with a list of values becomes one row per value, all sharing the item's other fields.
// None is returned when the repeated text passes the limit, and the caller then gives up the whole
// request.
std::optional<std::vector<MultipartParam>> multipart_rows(MaybeValue data) {
    std::vector<MultipartParam> rows;
    std::size_t repeated = 0;
    for (auto const* item : mapping_items(data)) {
        auto name = value_text(item->find("name"));
        if (name.empty()) continue;
        MultipartParam part;
        part.key = std::move(name);
        part.kind = equals_ignoring_case(value_text(item->find("type")), "file")
                        ? request::MultipartKind::file
                        : request::MultipartKind::text;
        part.enabled = row_enabled(*item);
        part.content_type = value_text(item->find("contentType"));
        if (part.kind == request::MultipartKind::file) part.file_name = value_text(item->find("fileName"));
        part.description = value_text(item->find("description"));
        std::vector<std::string> values;
        auto const* value = item->find("value");
        if (value && value->is_sequence())
            for (auto const& v : value->as_sequence()) values.push_back(value_text(&v));
        else if (value)
            values.push_back(value_text(value));
        // An item with no value, or with an empty list, still gives one row with an empty value.
        // It also keeps the `size() - 1` below from wrapping around.
        if (values.empty()) values.emplace_back();
        auto shared =
            part.key.size() + part.content_type.size() + part.description.size() + part.file_name.size();
        // Only the copies beyond the first count: 1,000 shared bytes over 3 values add 2,000. The
        // limit is tested before this item's rows are built, so the memory is never taken.
        repeated += shared * (values.size() - 1);
        if (repeated > kMaxRepeatedMultipartBytes) return std::nullopt;
        for (auto& v : values) {
            rows.push_back(part);
            rows.back().value = std::move(v);
        }
    }
    return rows;
}

// JSON has text keys only: scalar keys become their text; a collection as a
// key cannot be written.
std::optional<json::Value> to_json(yaml::Value const& v) {
    if (v.is_null()) return json::Value(nullptr);
    if (v.is_bool()) return json::Value(v.as_bool());
    if (v.is_uint()) return json::Value(v.as_uint());
    if (v.is_int()) return json::Value(v.as_int());
    if (v.is_float()) return json::Value(v.as_float());
    if (v.is_string()) return json::Value(v.as_string());
    if (v.is_sequence()) {
        json::Array out;
        for (auto const& item : v.as_sequence()) {
            auto j = to_json(item);
            // One part that cannot be written makes the whole conversion fail, so no value comes
            // out with pieces silently missing.
            if (!j) return std::nullopt;
            out.push_back(std::move(*j));
        }
        return json::Value(std::move(out));
    }
    if (v.is_mapping()) {
        json::Object out;
        for (auto const& e : v.as_mapping().entries()) {
            auto const& k = e.key.untagged();
            // A null key is refused like a collection, although it is a scalar; the number 1 as a
            // key becomes the text "1".
            if (k.is_sequence() || k.is_mapping() || k.is_null()) return std::nullopt;
            auto j = to_json(e.value);
            if (!j) return std::nullopt;
            out.set(k.is_string() ? k.as_string() : value_text(&k), std::move(*j));
        }
        return json::Value(std::move(out));
    }
    // A tagged value is written as a one-member object named by its tag.
    auto const& t = v.as_tagged();
    auto inner = to_json(*t.value);
    if (!inner) return std::nullopt;
    json::Object out;
    out.set(t.tag, std::move(*inner));
    return json::Value(std::move(out));
}

request::GraphQlBody graphql_from(MaybeValue data) {
    request::GraphQlBody g;
    if (!data) return g;
    // Data that is not a mapping is taken as the query itself, with no variables.
    if (!data->is_mapping()) {
        g.query = value_text(data);
        return g;
    }
    auto const& m = data->as_mapping();
    g.query = value_text(m.find("query"));
    auto const* vars = m.find("variables");
    if (!vars) return g;
    // Variables given as text are kept exactly as written, valid JSON or not. Other values are
    // turned into indented JSON, and if that fails the variables stay as they were by default
    // while the query is kept.
    if (vars->is_string()) {
        g.variables = vars->as_string();
    } else if (auto j = to_json(*vars)) {
        g.variables = json::write_pretty(*j);
    }
    return g;
}

std::string file_path_of(yaml::Mapping const& m) {
    auto path = value_text(m.find("filePath"));
    // An empty `filePath` counts as missing, so `path` is used then too.
    return path.empty() ? value_text(m.find("path")) : path;
}

std::string binary_file_from(MaybeValue data) {
    if (!data) return {};
    if (data->is_mapping()) return file_path_of(data->as_mapping());
    if (data->is_sequence()) {
        auto items = mapping_items(data);
        if (items.empty()) return {};
        // The first entry whose `selected` is true wins; with none selected, the first mapping in
        // the list is taken.
        for (auto const* item : items)
            if (real_flag(*item, "selected").value_or(false)) return file_path_of(*item);
        return file_path_of(*items.front());
    }
    return value_text(data);
}

// False when the body is too large to hold (see the multipart rows).
bool body_from_file(std::optional<OcBody> const& file, RequestState& r) {
    // Raw text is the starting point, and stays in force for a missing body and for the `text`
    // key; the branches below change only what differs.
    r.body_mode = BodyMode::raw;
    r.raw_format = RawFormat::text;
    if (!file) return true;
    // Works on the headers already in the request, so the caller must have copied the file's
    // headers before calling this function.
    auto content_type = [&](char const* type) { import::ensure_content_type_header(r.headers, type); };
    // The typed keys win over the type name.
    if (file->json && !file->json->empty()) {
        r.body = *file->json;
        r.raw_format = RawFormat::json;
        content_type("application/json");
        return true;
    }
    if (file->text && !file->text->empty()) {
        r.body = *file->text;
        return true;
    }
    if (file->xml && !file->xml->empty()) {
        r.body = *file->xml;
        r.raw_format = RawFormat::xml;
        content_type("application/xml");
        return true;
    }
    MaybeValue data = file->data ? &*file->data : nullptr;
    // A body with no type is treated as JSON, which also makes sure of a content type header. Type
    // names are compared in lower case.
    auto type = platform::ascii::lowered(file->type.value_or("json"));
    if (type == "form-urlencoded" || type == "formurlencoded") {
        r.body_mode = BodyMode::form_url_encoded;
        r.form_params = form_rows(data);
    } else if (type == "multipart-form" || type == "multipart" || type == "multipartform" ||
               type == "multipart-form-data") {
        r.body_mode = BodyMode::multipart_form;
        auto rows = multipart_rows(data);
        // The body is left half filled here, so the caller must discard the request on false.
        if (!rows) return false;
        r.multipart_params = std::move(*rows);
    } else if (type == "graphql") {
        r.body_mode = BodyMode::graph_ql;
        r.graphql = graphql_from(data);
    } else if (type == "file" || type == "binary") {
        r.body_mode = BodyMode::binary_file;
        r.binary_file = binary_file_from(data);
    } else {
        // Every type name not matched above ends here, an unknown one included; it keeps the raw
        // text format set at the start.
        r.body = value_yaml_text(data);
        if (type == "json") {
            r.raw_format = RawFormat::json;
            content_type("application/json");
        } else if (type == "xml") {
            r.raw_format = RawFormat::xml;
            content_type("application/xml");
        } else if (type == "sparql") {
            r.raw_format = RawFormat::sparql;
        }
    }
    return true;
}

// A secret keeps its row, even with the value split off, so that its value
// finds the same position when it is put back.
std::vector<request::EnvVar> pre_request_vars(std::vector<OcEnvVar> const& vars) {
    return variables_from_file(vars);
}

request::VarTarget target_from(std::optional<std::string> const& scope) {
    // A missing scope and a scope name that is not known both lead to the environment.
    if (!scope) return request::VarTarget::environment;
    return collection::variable_target_from_name(*scope).value_or(request::VarTarget::environment);
}

std::vector<request::PostResponseVar> post_response_vars(std::vector<OcAction> const& actions) {
    std::vector<request::PostResponseVar> out;
    for (auto const& a : actions) {
        if (!equals_ignoring_case(a.type, "set-variable")) continue;
        // An action without a phase counts as after-response; one naming another phase is left
        // out.
        if (a.phase && !equals_ignoring_case(*a.phase, "after-response")) continue;
        if (!a.variable || platform::text::is_blank(a.variable->name)) continue;
        request::PostResponseVar p;
        p.name = a.variable->name;
        // Without a selector the row is still kept, with its expression at the default.
        if (a.selector) p.expression = a.selector->expression;
        p.target = target_from(a.variable->scope);
        p.enabled = !a.disabled;
        out.push_back(std::move(p));
    }
    return out;
}

// "404", " +404 " or 404; anything else, or beyond 16 bits, is 0.
std::uint16_t status_from(MaybeValue v) {
    if (!v) return 0;
    std::uint64_t n = 0;
    if (v->is_uint()) {
        n = v->as_uint();
    } else if (v->is_string()) {
        auto t = platform::text::trim(v->as_string());
        if (t.starts_with('+')) t.remove_prefix(1);
        if (t.empty()) return 0;
        for (char c : t) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
            // Tested after every digit, so `n` cannot overflow however long the text is: "99999"
            // stops at its fifth digit, above 65535.
            if (n > std::numeric_limits<std::uint16_t>::max()) return 0;
        }
    } else {
        return 0;
    }
    // Needed for the integer branch, which has had no range check so far.
    return n > std::numeric_limits<std::uint16_t>::max() ? 0 : static_cast<std::uint16_t>(n);
}

std::vector<response::HeaderPair> header_pairs(MaybeValue list) {
    std::vector<response::HeaderPair> out;
    if (!list || !list->is_sequence()) return out;
    for (auto const& item : list->as_sequence()) {
        // A tagged entry is read through its tag, its flag like its name.
        auto const& entry = item.untagged();
        if (entry.is_mapping() && real_flag(entry.as_mapping(), "disabled").value_or(false)) continue;
        auto name = content_text(member(&item, "name"));
        if (name.empty()) continue;
        out.emplace_back(std::move(name), content_text(member(&item, "value")));
    }
    return out;
}

// `body.data` of a request or response part, when `body` is a mapping.
std::string body_data(MaybeValue part) {
    auto const* body = member(part, "body");
    // A body written as plain text rather than as a mapping gives an empty result.
    if (!body || !body->untagged().is_mapping()) return {};
    return content_text(member(body, "data"));
}

std::vector<response::ResponseExample> examples_from(std::vector<yaml::Value> const& list) {
    std::vector<response::ResponseExample> out;
    for (auto const& element : list) {
        auto const& v = element.untagged();
        if (!v.is_mapping()) continue;
        response::ResponseExample e;
        e.name = content_text(member(&v, "name"));
        // The number is the position among the examples kept, not in the file: if the first entry
        // is no mapping and is skipped, a nameless second entry becomes "Example 1".
        if (platform::text::is_blank(e.name)) e.name = "Example " + std::to_string(out.size() + 1);
        e.description = content_text(member(&v, "description"));
        auto const* req = member(&v, "request");
        e.request_method = upper_ascii(content_text(member(req, "method")));
        e.request_url = content_text(member(req, "url"));
        e.request_headers = header_pairs(member(req, "headers"));
        e.request_body = body_data(req);
        auto const* res = member(&v, "response");
        e.status = status_from(member(res, "status"));
        e.status_text = content_text(member(res, "statusText"));
        e.headers = header_pairs(member(res, "headers"));
        e.body = body_data(res);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

platform::Result<FolderFile> read_folder_yaml(std::string_view text) {
    return platform::records::read_yaml<FolderFile>(text);
}

// Takes the file by value so that its url and method can be moved out. `inherited` is the auth
// that applies from outside, passed on when the request's own auth is worked out. No result means
// no http section, another request type, or a multipart body past the limit.
std::optional<RequestState> request_state_from_file(OcRequestFile file, auth::AuthState const& inherited) {
    RequestState r;
    r.settings = settings_from_file(file.settings);
    if (!file.http) return std::nullopt;
    // A missing type counts as "http", and letter case is ignored.
    if (platform::ascii::lowered(file.info.type.value_or("http")) != "http") return std::nullopt;
    auto& http = *file.http;

    r.url = std::move(http.url);
    std::vector<KeyValue> path_rows;
    for (auto const& p : http.params) {
        // A parameter without a type is a query parameter; only "path" rows are set aside, in
        // their file order.
        bool path = platform::ascii::lowered(p.type.value_or("query")) == "path";
        (path ? path_rows : r.params).push_back(row_from(p));
    }
    // Must come before the sync below, which has to see the rewritten url: with a path row "id",
    // "/users/{id}" becomes "/users/:id".
    for (auto const& p : path_rows) replace_all(r.url, "{" + p.key + "}", ":" + p.key);
    r.path_params = request_url::sync_path_params(r.url, path_rows);

    // Copied before the body is read, because the body may look for a content type among them and
    // add one.
    for (auto const& h : http.headers) r.headers.push_back(row_from(h));
    if (!body_from_file(http.body, r)) return std::nullopt;

    r.method = upper_ascii(std::move(http.method));
    r.auth = auth_from_config(http.auth, inherited);
    r.runtime = runtime_from_file(file.runtime);
    // `runtime_from_file` does not carry variables and actions over, so they are converted here.
    if (file.runtime) {
        r.vars.pre_request = pre_request_vars(file.runtime->variables);
        r.vars.post_response = post_response_vars(file.runtime->actions);
    }
    r.examples = examples_from(file.examples);
    return r;
}

// For a request read on its own: a default auth state stands in for whatever a folder would hand
// down.
std::optional<RequestState> request_from_file(OcRequestFile file) {
    return request_state_from_file(std::move(file), auth::AuthState{});
}

namespace {

template <class Document>
RequestRuntime runtime_of(Document const& doc) {
    // The document's own runtime section replaces the one under `request` as a whole, even if it
    // is empty; the two are never merged.
    if (doc.runtime) return runtime_from_file(doc.runtime);
    if (doc.request && doc.request->runtime) return runtime_from_file(doc.request->runtime);
    return runtime_from_file(std::nullopt);
}

}  // namespace

RequestRuntime folder_runtime(FolderFile const& folder) { return runtime_of(folder); }
RequestRuntime folder_runtime(CollectionRoot const& root) { return runtime_of(root); }

// Works on the file's mapping rather than on the request state, where the url and the rows may
// already have been brought together.
QueryPlace query_place(platform::yaml::Mapping const& http) {
    bool const url_has_query = value_text(http.find("url")).find('?') != std::string::npos;
    bool any_row = false, any_sent = false;
    for (auto const* item : mapping_items(http.find("params"))) {
        // Path rows play no part in the query, so a file holding nothing else counts as having no
        // rows.
        if (platform::ascii::lowered(value_text(item->find("type"))) == "path") continue;
        any_row = true;
        bool const enabled = !real_flag(*item, "disabled").value_or(false);
        // A row counts as sent only if it is enabled and has a name that is not blank.
        any_sent = any_sent || (enabled && !platform::text::is_blank(value_text(item->find("name"))));
    }
    // Rows with no "?" in the url give `params`; a "?" with no sent row gives `url`, so "/a?x=1"
    // beside a disabled row y is `url`. A file with both, or with neither, falls to the last case.
    if (!url_has_query && any_row) return QueryPlace::params;
    if (url_has_query && !any_sent) return QueryPlace::url;
    return QueryPlace::url_and_params;
}

namespace {

// Runs a candidate through the same step that `show_query_both_ways` applies to a request and
// compares the outcome. It takes a copy because that step may change both url and rows. The two
// calls must stay alike, or the check would no longer match the reading.
bool reads_back(FileQuery file, RequestState const& r) {
    request_url::show_query_both_ways(file.url, file.params, r.settings.encode_url);
    return file.url == r.url && file.params == r.params;
}

}  // namespace

void show_query_both_ways(RequestState& r) {
    request_url::show_query_both_ways(r.url, r.params, r.settings.encode_url);
}

// Tries the split that suits the file's own layout and returns it only if it reads back as the
// same url and rows. In all other cases url and rows are both written as they stand, which may
// repeat the query but drops nothing.
FileQuery query_for_file(RequestState const& r, QueryPlace place) {
    auto const& url = r.url;
    auto const& params = r.params;
    FileQuery as_is{url, params};
    if (place == QueryPlace::params) {
        // "/a?x=1" with the row x=1 becomes "/a" and that row. With no "?" the search gives npos
        // and `substr` keeps the whole url.
        FileQuery file{url.substr(0, url.find('?')), params};
        if (reads_back(file, r)) return file;
    } else if (place == QueryPlace::url) {
        // The rows the url's query gives lead the list as read: the rest is
        // what the file's `params` holds.
        auto const own = request_url::split_request_url(platform::text::trim(url)).params;
        // The size test must come first: it keeps `std::equal` and the offset below within
        // `params`. For "/a?x=1" with the rows x=1 and a disabled y, the leading x=1 matches and
        // only y is left for the file.
        if (own.size() <= params.size() && std::equal(own.begin(), own.end(), params.begin())) {
            FileQuery file{url, {params.begin() + static_cast<std::ptrdiff_t>(own.size()), params.end()}};
            if (reads_back(file, r)) return file;
        }
    }
    return as_is;
}

// The order of `texts` matters: each auth section is resolved against the result of those before
// it, so a later text can build on or replace an earlier one.
auth::AuthState read_request_defaults(std::vector<std::string> const& texts) {
    auth::AuthState current;
    for (auto const& text : texts) {
        auto doc = platform::records::read_yaml<RequestDefaultsFile>(text);
        // A text that cannot be read, or that sets no auth, is skipped and leaves the current
        // state as it is.
        if (!doc || !doc->request || !doc->request->auth) continue;
        current = auth_from_config(doc->request->auth, current);
    }
    return current;
}

}  // namespace domain::opencollection
