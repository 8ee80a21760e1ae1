/*
 * Writes a Python program for the requests library, collected as lines and joined at the end. The
 * variables come first (url, params, headers, payload, files), then a call that passes them as
 * keyword arguments. A variable is left out when there is nothing to put in it, and the call tests
 * the same conditions, since naming an unwritten variable would make the program fail.
 */
#include "domain/request/body.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/split.h"
#include "domain/snippets/body_rule.h"
#include "domain/snippets/literals.h"
#include "domain/snippets/snippets.h"
#include "domain/snippets/text_lines.h"
#include "platform/text/white_space.h"

namespace domain::snippets {

namespace {

using platform::text::trim;

struct Lines {
    std::vector<std::string> lines;

    void add(std::string line) { lines.push_back(std::move(line)); }
    // Keys are quoted here, but `v` has to be Python source already, which lets a file row pass a
    // whole tuple as its value.
    void dict(std::string_view name, std::vector<std::pair<std::string, std::string>> const& entries) {
        add(std::string(name) + " = {");
        for (auto const& [k, v] : entries) add("    " + python_literal(k) + ": " + v + ",");
        add("}");
    }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// Keys stay raw because `dict` quotes them; quoting them here as well would escape them twice.
Entries literal_entries(std::vector<request::KeyValue> const& rows) {
    Entries out;
    for (auto const& row : rows) out.emplace_back(row.key, python_literal(row.value));
    return out;
}

}  // namespace

std::string python_requests_snippet(request::RequestState const& request, OutgoingParts const& outgoing) {
    // A copy, because the content type the body implies may be added to it.
    auto headers = outgoing.headers;
    auto rule = body_rule(request, outgoing.headers);
    if (rule.implied_content_type) headers.push_back({"Content-Type", *rule.implied_content_type, "", true});

    std::vector<request::KeyValue> params;
    for (auto const* row : request_url::enabled_rows(request.params)) params.push_back(*row);
    if (outgoing.auth_query) params.push_back(*outgoing.auth_query);

    // Built from the request again, not taken from `outgoing.url`: that one carries the auth's
    // query pair, which is already in `params` and would be sent twice.
    auto url = request_url::split_request_url(
                   request_url::substitute_path_params(trim(request.url), request.path_params))
                   .base;

    Lines out;
    out.add("import requests");
    out.add("");
    out.add("url = " + python_literal(url));
    if (!params.empty()) out.dict("params", literal_entries(params));
    if (!headers.empty()) out.dict("headers", literal_entries(headers));

    // These record which body variables were written, for the argument list at the end. Both stay
    // false when the rule says to write no body.
    bool data = false;
    bool files = false;
    if (rule.write_body) {
        using request::BodyMode;
        switch (request.body_mode) {
            case BodyMode::raw:
                out.add("payload = " + python_literal(request.body));
                data = true;
                break;
            case BodyMode::form_url_encoded: {
                Entries entries;
                for (auto const* row : request::enabled_form_params(request))
                    entries.emplace_back(std::string(trim(row->key)), python_literal(row->value));
                out.dict("payload", entries);
                data = true;
                break;
            }
            case BodyMode::multipart_form: {
                Entries texts;
                Entries file_rows;
                for (auto const* row : request::enabled_multipart_params(request)) {
                    std::string key(trim(row->key));
                    if (row->kind == request::MultipartKind::text) {
                        texts.emplace_back(key, python_literal(row->value));
                        continue;
                    }
                    // A file row becomes a (name, open file, type) tuple: key doc, value a.pdf and
                    // type application/pdf give "doc": ("a.pdf", open("a.pdf", "rb"),
                    // "application/pdf").
                    auto path = trim(row->value);
                    auto name = file_name_of(path);
                    std::string type(trim(row->content_type));
                    // A type given in the row wins; a blank one falls back to the type looked up
                    // by file name.
                    if (type.empty()) type = request::mime_type_for_path(name);
                    file_rows.emplace_back(key, "(" + python_literal(name) + ", open(" +
                                                    python_literal(path) + ", \"rb\"), " +
                                                    python_literal(type) + ")");
                }
                if (!texts.empty()) out.dict("payload", texts);
                if (!file_rows.empty()) out.dict("files", file_rows);
                // A form with file rows alone writes no payload, and one with both kinds passes
                // both arguments.
                data = !texts.empty();
                files = !file_rows.empty();
                break;
            }
            case BodyMode::graph_ql: {
                auto json = request::graphql_body_json(request);
                // When the JSON body cannot be made, the query text is written as it stands.
                out.add("payload = " + python_literal(json ? *json : request.graphql.query));
                data = true;
                break;
            }
            case BodyMode::binary_file:
                // The file is opened when the generated program runs, not here, so a missing one
                // does not stop the snippet.
                out.add("payload = open(" + python_literal(trim(request.binary_file)) + ", \"rb\").read()");
                data = true;
                break;
        }
    }

    out.add("");
    // A POST with params and a raw body but no headers ends as requests.request("POST", url,
    // params=params, data=payload).
    std::string args = python_literal(request.method) + ", url";
    if (!params.empty()) args += ", params=params";
    if (!headers.empty()) args += ", headers=headers";
    if (data) args += ", data=payload";
    if (files) args += ", files=files";
    out.add("response = requests.request(" + args + ")");
    out.add("print(response.status_code)");
    out.add("print(response.text)");
    return join_lines(out.lines);
}

}  // namespace domain::snippets
