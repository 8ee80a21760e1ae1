/*
 * Turns the request model into YAML values for collection files. The helpers in the unnamed
 * namespace each build one mapping for one row, part, script or example, and the functions below
 * them gather those mappings into lists or blocks. Most functions return a fresh value, or none
 * where the caller is to leave the key out; `fill_settings` and `write_runtime` edit a mapping the
 * caller owns. Keys go in by a fixed order of calls, and many empty or default fields get no key
 * at all. Nothing is shared between calls.
 */
#include "domain/opencollection_write/values.h"

#include <limits>

#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/records/record.h"
#include "platform/text/white_space.h"

namespace domain::opencollection_write {

namespace {

using request::BodyMode;
using request::KeyValue;
using request::MultipartKind;

// The enumerator's number is the index into the name table, so each table must list its names in
// the order of the enumerators.
template <class E>
std::string_view enum_name(E e) {
    return platform::records::Enum<E>::names[static_cast<std::size_t>(e)];
}

// The value is taken by value and moved on, so a caller that passes a moved mapping or sequence
// gives it up and must not read it afterwards.
void put(yaml::Mapping& m, std::string_view key, yaml::Value value) {
    m.set(yaml::Value(key), std::move(value));
}

// An empty text and an absent one look the same in the output: neither has a key.
void put_if(yaml::Mapping& m, std::string_view key, std::string const& text) {
    if (!text.empty()) put(m, key, yaml::Value(text));
}

// `enabled` is not looked at, so a disabled row with three empty texts counts as empty too.
// Writing and comparing rows both use this test, which keeps `key_value_rows_equal` in step with
// what `append_rows` writes.
bool is_empty_row(KeyValue const& row) {
    return row.key.empty() && row.value.empty() && row.description.empty();
}

// `name` and `value` are written even when empty: a row with only the description "x" gives `name:
// ""`, `value: ""` and `description: x`. The `disabled` key appears only on a disabled row.
yaml::Value named_value(KeyValue const& row, std::optional<std::string_view> type) {
    yaml::Mapping m;
    put(m, "name", yaml::Value(row.key));
    put(m, "value", yaml::Value(row.value));
    if (type) put(m, "type", yaml::Value(*type));
    put_if(m, "description", row.description);
    if (!row.enabled) put(m, "disabled", yaml::Value(true));
    return yaml::Value(std::move(m));
}

// Adds to the end of `out` and keeps what is there, which lets `params_value` call it twice on one
// sequence.
void append_rows(yaml::Sequence& out, std::span<KeyValue const> rows, std::optional<std::string_view> type) {
    for (auto const& row : rows)
        if (!is_empty_row(row)) out.push_back(named_value(row, type));
}

// An empty list becomes none, so that a caller such as `body_value` can leave the key out instead
// of writing an empty list.
std::optional<yaml::Value> sequence_or_none(yaml::Sequence seq) {
    if (seq.empty()) return std::nullopt;
    return yaml::Value(std::move(seq));
}

// The shape of `value` follows the kind of part: a list of paths for a file, a plain string for
// text.
yaml::Value multipart_part(request::MultipartParam const& part) {
    yaml::Mapping m;
    put(m, "name", yaml::Value(part.key));
    bool file = part.kind == MultipartKind::file;
    put(m, "type", yaml::Value(file ? "file" : "text"));
    if (file) {
        yaml::Sequence paths;
        // A file part with no path gets an empty list, not a list holding an empty string. The
        // `value` key is written either way.
        if (!part.value.empty()) paths.emplace_back(part.value);
        put(m, "value", yaml::Value(std::move(paths)));
    } else {
        put(m, "value", yaml::Value(part.value));
    }
    put_if(m, "contentType", part.content_type);
    // A file name left on a text part is not written.
    if (file) put_if(m, "fileName", part.file_name);
    put_if(m, "description", part.description);
    if (!part.enabled) put(m, "disabled", yaml::Value(true));
    return yaml::Value(std::move(m));
}

// Pairs are not filtered: duplicates and empty values stay, in their order. An empty span gives an
// empty list, so `example_value` tests for that before it calls.
yaml::Value pairs_value(std::span<response::HeaderPair const> pairs) {
    yaml::Sequence seq;
    for (auto const& [name, value] : pairs) {
        yaml::Mapping m;
        put(m, "name", yaml::Value(name));
        put(m, "value", yaml::Value(value));
        seq.emplace_back(std::move(m));
    }
    return yaml::Value(std::move(seq));
}

// The type comes from the headers passed in, which are those of the same side, so the request and
// the response of one example can differ in type.
yaml::Value example_body(std::span<response::HeaderPair const> headers, std::string const& body) {
    yaml::Mapping m;
    put(m, "type", yaml::Value(example_body_type(headers, body)));
    put(m, "data", yaml::Value(body));
    return yaml::Value(std::move(m));
}

// Both sides are built first, and only then is it decided which of them the example gets.
yaml::Value example_value(response::ResponseExample const& e) {
    yaml::Mapping request;
    put(request, "url", yaml::Value(e.request_url));
    // An empty method is written as "GET". This shows only when another request field is filled,
    // since a request with all four fields empty is dropped below.
    put(request, "method", yaml::Value(e.request_method.empty() ? std::string("GET") : e.request_method));
    if (!e.request_headers.empty()) put(request, "headers", pairs_value(e.request_headers));
    if (!e.request_body.empty()) put(request, "body", example_body(e.request_headers, e.request_body));

    yaml::Mapping response;
    // Status 0 means no status and gets no key. With no status text, headers or body either, the
    // response mapping stays empty and is left out.
    if (e.status != 0) put(response, "status", yaml::Value(static_cast<std::uint64_t>(e.status)));
    put_if(response, "statusText", e.status_text);
    if (!e.headers.empty()) put(response, "headers", pairs_value(e.headers));
    if (!e.body.empty()) put(response, "body", example_body(e.headers, e.body));

    yaml::Mapping m;
    put(m, "name", yaml::Value(e.name));
    put_if(m, "description", e.description);
    // A side with nothing in it reads back the same without its block.
    bool const no_request = e.request_url.empty() && e.request_method.empty() && e.request_headers.empty() &&
                            e.request_body.empty();
    // The test is on the source fields because the `request` mapping already holds `url` and
    // `method` and so can't be empty. The response has no fixed keys, so there the mapping itself
    // can be asked.
    if (!no_request) put(m, "request", yaml::Value(std::move(request)));
    if (!response.empty()) put(m, "response", yaml::Value(std::move(response)));
    return yaml::Value(std::move(m));
}

// The syntax is written only when it is not rhai, so a script without the key stands for a rhai
// one.
yaml::Value script_value(opencollection::RuntimeScript const& s) {
    yaml::Mapping m;
    put(m, "type", yaml::Value(enum_name(s.kind)));
    put(m, "code", yaml::Value(s.code));
    if (s.syntax != opencollection::ScriptSyntax::rhai) put(m, "syntax", yaml::Value(enum_name(s.syntax)));
    return yaml::Value(std::move(m));
}

yaml::Value assertion_value(opencollection::RuntimeAssertion const& a) {
    yaml::Mapping m;
    put(m, "expression", yaml::Value(a.expression));
    put(m, "operator", yaml::Value(a.operator_));
    // Tested for presence, not content: a value that is there but empty is still written, while an
    // empty description gets no key.
    if (a.value) put(m, "value", yaml::Value(*a.value));
    put_if(m, "description", a.description);
    if (a.disabled) put(m, "disabled", yaml::Value(true));
    return yaml::Value(std::move(m));
}

// Each post-response variable becomes one `set-variable` action. The type and phase are fixed; the
// expression, name, scope and disabled flag come from the variable.
yaml::Value action_value(request::PostResponseVar const& v) {
    yaml::Mapping selector;
    put(selector, "expression", yaml::Value(v.expression));
    yaml::Mapping variable;
    put(variable, "name", yaml::Value(v.name));
    put(variable, "scope", yaml::Value(enum_name(v.target)));
    yaml::Mapping m;
    put(m, "type", yaml::Value("set-variable"));
    put(m, "phase", yaml::Value("after-response"));
    put(m, "selector", yaml::Value(std::move(selector)));
    put(m, "variable", yaml::Value(std::move(variable)));
    if (!v.enabled) put(m, "disabled", yaml::Value(true));
    return yaml::Value(std::move(m));
}

// An empty list adds no key, but it does not remove one that is already in `m`. The callers here
// all start from a fresh mapping, so no old list can stay behind.
template <class T, class F>
void put_list(yaml::Mapping& m, std::string_view key, std::vector<T> const& items, F&& to_value) {
    if (items.empty()) return;
    yaml::Sequence seq;
    seq.reserve(items.size());
    for (auto const& item : items) seq.push_back(to_value(item));
    put(m, key, yaml::Value(std::move(seq)));
}

}  // namespace

// The rows carry no `type` key, unlike the rows of `params_value`.
std::optional<yaml::Value> key_value_rows(std::span<KeyValue const> rows) {
    yaml::Sequence seq;
    append_rows(seq, rows, std::nullopt);
    return sequence_or_none(std::move(seq));
}

// Walks both lists in step and skips empty rows on each side, so [x, empty, y] equals [x, y].
// Order counts: [y, x] does not.
bool key_value_rows_equal(std::span<KeyValue const> a, std::span<KeyValue const> b) {
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < a.size() && is_empty_row(a[i])) ++i;
        while (j < b.size() && is_empty_row(b[j])) ++j;
        // This must follow the two skips, so that empty rows at the end of one list do not count
        // as a difference. It also keeps the indexes below in range.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i] != b[j]) return false;
        ++i;
        ++j;
    }
}

std::optional<yaml::Value> params_value(std::span<KeyValue const> query, std::span<KeyValue const> path) {
    yaml::Sequence seq;
    append_rows(seq, query, "query");
    append_rows(seq, path, "path");
    return sequence_or_none(std::move(seq));
}

// Outside raw mode the result holds at least `type`, so the chosen mode is kept even when the body
// has no content.
std::optional<yaml::Value> body_value(request::RequestState const& r) {
    yaml::Mapping m;
    switch (r.body_mode) {
        case BodyMode::raw:
            // Only an empty body in the plain text format counts as no body. In another raw format
            // it is written with empty `data`, which keeps the chosen format.
            if (r.body.empty() && r.raw_format == request::RawFormat::text) return std::nullopt;
            put(m, "type", yaml::Value(enum_name(r.raw_format)));
            put(m, "data", yaml::Value(r.body));
            break;
        case BodyMode::form_url_encoded: {
            put(m, "type", yaml::Value("form-urlencoded"));
            // When every row is empty the body keeps its `type` and has no `data`.
            if (auto rows = key_value_rows(r.form_params)) put(m, "data", std::move(*rows));
            break;
        }
        case BodyMode::multipart_form:
            put(m, "type", yaml::Value("multipart-form"));
            // Parts are not filtered as form rows are: a part with all its texts empty is still
            // written.
            put_list(m, "data", r.multipart_params, multipart_part);
            break;
        case BodyMode::graph_ql: {
            put(m, "type", yaml::Value("graphql"));
            yaml::Mapping data;
            put_if(data, "query", r.graphql.query);
            put_if(data, "variables", r.graphql.variables);
            if (!data.empty()) put(m, "data", yaml::Value(std::move(data)));
            break;
        }
        case BodyMode::binary_file: {
            put(m, "type", yaml::Value("file"));
            yaml::Mapping entry;
            // The model holds one path, so the list has exactly one entry and that entry is the
            // selected one. An empty path is written as an empty text.
            put(entry, "filePath", yaml::Value(r.binary_file));
            put(entry, "selected", yaml::Value(true));
            put(m, "data", yaml::Value(yaml::Sequence{yaml::Value(std::move(entry))}));
            break;
        }
    }
    return yaml::Value(std::move(m));
}

// An empty span gives an empty list, not none, so `write_runtime` checks first. A variable that is
// off is marked `enabled: false`, where parameter rows, parts, assertions and actions use
// `disabled: true`.
yaml::Value variables_value(std::span<request::EnvVar const> vars) {
    yaml::Sequence seq;
    seq.reserve(vars.size());
    for (auto const& v : vars) {
        yaml::Mapping m;
        put(m, "name", yaml::Value(v.key));
        put_if(m, "value", v.value);
        if (!v.enabled) put(m, "enabled", yaml::Value(false));
        if (v.secret) put(m, "secret", yaml::Value(true));
        seq.emplace_back(std::move(m));
    }
    return yaml::Value(std::move(seq));
}

std::string example_body_type(std::span<response::HeaderPair const> headers, std::string_view body) {
    for (auto const& [name, value] : headers) {
        if (!platform::ascii::equals_ignoring_case(name, "content-type")) continue;
        // An empty content-type ends the search: a later header of that name is not looked at, and
        // the body decides.
        if (value.empty()) break;
        auto v = platform::ascii::lowered(value);
        // These are substring tests, so "application/problem+json" gives "json". Their order
        // matters when two match: "application/xhtml+xml" holds both "xml" and "html" and gives
        // "xml".
        if (v.find("json") != std::string::npos) return "json";
        if (v.find("xml") != std::string::npos) return "xml";
        if (v.find("html") != std::string::npos) return "html";
        return "text";
    }
    // Without a usable header the answer is "json" or "text"; "xml" and "html" come only from a
    // header.
    return platform::json::parse(body) ? "json" : "text";
}

std::optional<yaml::Value> examples_value(std::span<response::ResponseExample const> examples) {
    yaml::Sequence seq;
    seq.reserve(examples.size());
    for (auto const& e : examples) seq.push_back(example_value(e));
    return sequence_or_none(std::move(seq));
}

void fill_settings(yaml::Mapping& settings, request::RequestSettings const& s) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    // The limit is tested before multiplying, so the product can't wrap: 30 seconds give 30000,
    // and anything above 18446744073709551 seconds gives the largest value.
    std::uint64_t timeout_ms = s.timeout_secs > kMax / 1000 ? kMax : s.timeout_secs * 1000;
    put(settings, "followRedirects", yaml::Value(s.follow_redirects));
    put(settings, "maxRedirects", yaml::Value(static_cast<std::uint64_t>(s.max_redirects)));
    put(settings, "timeout", yaml::Value(timeout_ms));
    put(settings, "verifySsl", yaml::Value(s.verify_ssl));
    put(settings, "encodeUrl", yaml::Value(s.encode_url));
    // A proxy of white space only counts as none, and its key is then removed so that an earlier
    // proxy in the mapping does not stay.
    auto proxy = platform::text::trim(s.proxy_url);
    if (proxy.empty())
        settings.remove("proxy");
    else
        put(settings, "proxy", yaml::Value(proxy));
}

// The block is built from a new mapping, so a key of the old `runtime` that is not written here is
// lost. Request variables are split over two keys: `pre_request` goes to `variables`,
// `post_response` to `actions`.
void write_runtime(yaml::Mapping& document, opencollection::RequestRuntime const& runtime,
                   request::RequestVars const& vars) {
    bool empty = runtime.scripts.empty() && runtime.assertions.empty() && runtime.skip_inherited.empty() &&
                 vars.pre_request.empty() && vars.post_response.empty();
    // The test covers the same five lists that are written below, so a block that is put in place
    // has at least one key.
    if (empty) {
        document.remove("runtime");
        return;
    }
    yaml::Mapping m;
    if (!vars.pre_request.empty()) put(m, "variables", variables_value(vars.pre_request));
    put_list(m, "scripts", runtime.scripts, script_value);
    put_list(m, "assertions", runtime.assertions, assertion_value);
    put_list(m, "skipInherited", runtime.skip_inherited, [](std::string const& s) { return yaml::Value(s); });
    put_list(m, "actions", vars.post_response, action_value);
    // Every key inside is rebuilt, but `runtime` keeps its place in the file.
    put(document, "runtime", yaml::Value(std::move(m)));
}

}  // namespace domain::opencollection_write
