// Code for a request in five languages: the curl command and the Python
// program written from the request, and JavaScript, Go and Java programs
// written from the curl command parsed back. Used by the request editor's
// code panel and the derived texts of saved requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/curl/curl_command.h"
#include "domain/request/request_state.h"
#include "platform/result.h"

namespace domain::snippets {

// What the auth makes of the request before sending: the URL with its query
// pair, the header rows with its header merged in, and the query pair alone.
struct OutgoingParts {
    std::string url;
    std::vector<request::KeyValue> headers;
    std::optional<request::KeyValue> auth_query;
};

// The auth's URL, header rows and query pair for the request.
OutgoingParts outgoing_parts(request::RequestState const& request);

// One line of shell words.
std::string curl_command(request::RequestState const& request);
std::string curl_command(request::RequestState const& request, OutgoingParts const& outgoing);
std::string python_requests_snippet(request::RequestState const& request);
std::string python_requests_snippet(request::RequestState const& request, OutgoingParts const& outgoing);

// "javascript", "go" or "java" from a curl command line; the parser's
// messages and "Unsupported target language: ..." otherwise.
platform::Result<std::string> code_snippet(std::string_view curl_text, std::string_view language);

// The code panel's text for a language name: "python" and "curl" from the
// request, the others through the curl command; an error shows as one
// "// " comment line.
std::string snippet_for_language(request::RequestState const& request, std::string_view language);

std::string snippet_js_fetch(curl::ParsedCurlCommand const& parsed);
std::string snippet_go_net_http(curl::ParsedCurlCommand const& parsed);
std::string snippet_java_httpclient(curl::ParsedCurlCommand const& parsed);

std::string go_body_reader(std::string_view body);
std::string java_body_publisher(std::string_view body);

}  // namespace domain::snippets
