/*
 * Supplies the snippet writers that take just a request: they work out the auth's URL, headers and
 * query pair first and hand them to the overloads that expect them. Language names are matched
 * exactly, and a name other than "python" or "curl" goes through the curl text.
 */
#include "domain/auth/outgoing.h"
#include "domain/snippets/snippets.h"

namespace domain::snippets {

OutgoingParts outgoing_parts(request::RequestState const& request) {
    return {auth::outgoing_url(request), auth::outgoing_headers(request), request.auth.query_param()};
}

std::string curl_command(request::RequestState const& request) {
    return curl_command(request, outgoing_parts(request));
}

std::string python_requests_snippet(request::RequestState const& request) {
    return python_requests_snippet(request, outgoing_parts(request));
}

std::string snippet_for_language(request::RequestState const& request, std::string_view language) {
    if (language == "python") return python_requests_snippet(request);
    if (language == "curl") return curl_command(request);
    auto text = code_snippet(curl_command(request), language);
    return text ? *text : "// " + text.error().message;
}

}  // namespace domain::snippets
