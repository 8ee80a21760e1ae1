#include <algorithm>

#include "domain/request/body.h"
#include "domain/request/withheld.h"
#include "domain/request_url/labels.h"
#include "domain/snippets/body_rule.h"
#include "domain/snippets/literals.h"
#include "domain/snippets/snippets.h"
#include "platform/text/white_space.h"

namespace domain::snippets {

namespace {

using platform::text::trim;

bool is_plain_method(std::string_view method) {
    if (method.empty()) return false;  // an empty word must stay a word
    for (char c : method) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

void add_data(std::vector<std::string>& args, std::string_view text) {
    args.emplace_back(text.starts_with('@') ? "--data-raw" : "-d");
    args.push_back(shell_quote(text));
}

// A -F parameter value; curl reads a double-quoted one with backslash
// escapes, so a name holding ";" or a quote stays whole.
std::string form_parameter(std::string_view value) {
    if (value.find_first_of(";\",\\") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

void add_body(std::vector<std::string>& args, request::RequestState const& request) {
    using request::BodyMode;
    switch (request.body_mode) {
        case BodyMode::raw: add_data(args, request.body); break;
        case BodyMode::form_url_encoded: add_data(args, request::form_urlencoded_body(request)); break;
        case BodyMode::multipart_form:
            for (auto const* row : request::enabled_multipart_params(request)) {
                std::string part(trim(row->key));
                part += '=';
                if (row->kind == request::MultipartKind::file) {
                    part += '@';
                    part += trim(row->value);
                    auto type = trim(row->content_type);
                    if (!type.empty()) (part += ";type=") += type;
                    auto name = trim(row->file_name);
                    if (!name.empty()) (part += ";filename=") += form_parameter(name);
                    args.emplace_back("-F");
                } else {
                    part += row->value;
                    bool literal = row->value.starts_with('@') || row->value.starts_with('<');
                    args.emplace_back(literal ? "--form-string" : "-F");
                }
                args.push_back(shell_quote(part));
            }
            break;
        case BodyMode::graph_ql: {
            auto json = request::graphql_body_json(request);
            add_data(args, json ? *json : request.graphql.query);
            break;
        }
        case BodyMode::binary_file:
            args.emplace_back("--data-binary");
            args.push_back(shell_quote("@" + std::string(trim(request.binary_file))));
            break;
    }
}

}  // namespace

std::string curl_command(request::RequestState const& request, OutgoingParts const& outgoing) {
    std::vector<std::string> args = {"curl", "-X"};
    args.push_back(is_plain_method(request.method) ? request.method : shell_quote(request.method));
    args.push_back(shell_quote(request.settings.encode_url ? request_url::normalize_request_url(outgoing.url)
                                                           : outgoing.url));
    for (auto const& row : outgoing.headers) {
        args.emplace_back("-H");
        // curl drops a header whose value is blank; "Name;" is how it sends one empty.
        bool const blank = row.value.find_first_not_of(" \t") == std::string::npos;
        args.push_back(shell_quote(blank ? row.key + ";" : row.key + ": " + row.value));
    }
    // "Name:" keeps curl's own header of that name back, as the request does.
    for (auto const* name : {"Accept", "Content-Type"}) {
        bool const typed = std::any_of(
            outgoing.headers.begin(), outgoing.headers.end(),
            [&](auto const& row) { return platform::ascii::equals_ignoring_case(row.key, name); });
        bool const multipart = request.body_mode == request::BodyMode::multipart_form;
        if (!typed && !(multipart && name == std::string_view("Content-Type")) &&
            request::withholds_header(request.headers, name)) {
            args.emplace_back("-H");
            args.push_back(shell_quote(std::string(name) + ":"));
        }
    }
    auto rule = body_rule(request, outgoing.headers);
    if (rule.implied_content_type) {
        args.emplace_back("-H");
        args.push_back(shell_quote("Content-Type: " + *rule.implied_content_type));
    }
    if (rule.write_body) add_body(args, request);

    std::string line;
    for (auto const& arg : args) {
        if (!line.empty()) line += ' ';
        line += arg;
    }
    return line;
}

}  // namespace domain::snippets
