/*
 * Reduces a request to a text of method, full URL, headers, body and auth, joined by line breaks,
 * and to short SHA-256 digests of that text. Two variants run through the same builder: the
 * signature includes each header's description and enabled state, the content leaves them out.
 * Both take the auth without its obtained token, so a token refresh changes neither.
 */
#include "domain/request/comparison.h"

#include "domain/request_url/query.h"
#include "platform/crypto/digest.h"
#include "platform/json/writer.h"
#include "platform/records/write.h"

namespace domain::request {

namespace {

void append_string(std::string& out, std::string_view text) { platform::json::append_escaped(out, text); }

// Disabled headers are listed in both forms, so toggling one changes just the detailed text.
// Without details, header A with value 1 gives [{"key":"A","value":"1"}]. List order matters:
// swapping two different headers changes the text.
std::string headers_json(std::vector<KeyValue> const& headers, bool with_details) {
    std::string out = "[";
    for (std::size_t i = 0; i < headers.size(); ++i) {
        auto const& h = headers[i];
        if (i > 0) out += ',';
        out += "{\"key\":";
        append_string(out, h.key);
        out += ",\"value\":";
        append_string(out, h.value);
        if (with_details) {
            out += ",\"description\":";
            append_string(out, h.description);
            out += ",\"enabled\":";
            out += h.enabled ? "true" : "false";
        }
        out += '}';
    }
    out += ']';
    return out;
}

std::string five_lines(RequestState const& request, std::string_view full_url, std::string_view auth_text,
                       bool with_details) {
    std::string out = request.method;
    out += '\n';
    out += full_url;
    out += '\n';
    out += headers_json(request.headers, with_details);
    out += '\n';
    out += request.body;
    out += '\n';
    out += auth_text;
    return out;
}

std::string full_url_of(RequestState const& request) {
    return request_url::full_url(request.url, request.params, request.path_params,
                                 request.settings.encode_url);
}

// The auth as the texts hold it: without the obtained OAuth 2.0 token, which
// a refresh replaces while the request stays the one it was.
std::string compared_auth_text(RequestState const& request) {
    // An empty token already gives the wanted text, so the auth is copied just when there is a
    // token to clear.
    if (request.auth.oauth2->token == auth::OAuth2Token{}) return auth_json_text(request);
    auto auth = request.auth;
    auth.oauth2->token = {};
    return platform::records::write_json_compact(auth);
}

std::string five_lines(RequestState const& request, bool with_details) {
    return five_lines(request, full_url_of(request), compared_auth_text(request), with_details);
}

}  // namespace

std::string auth_json_text(RequestState const& request) {
    return platform::records::write_json_compact(request.auth);
}

std::string request_signature_text(RequestState const& request) { return five_lines(request, true); }

std::string request_content_text(RequestState const& request) { return five_lines(request, false); }

// Keeps the first 15 of the 32 hash bytes, raw rather than hexadecimal. They may include NUL, so
// the result must be handled by its length, not as a C string.
std::string comparison_digest(std::string_view text) {
    auto const full = platform::crypto::sha256(text);
    return std::string(reinterpret_cast<char const*>(full.data()), 15);
}

std::string request_signature_digest(RequestState const& request) {
    return comparison_digest(request_signature_text(request));
}

std::string request_content_digest(RequestState const& request) {
    return comparison_digest(request_content_text(request));
}

// Computes the auth text once for both digests, signature first. `full_url` must equal what
// full_url_of gives for this request; otherwise the results will not match those of the
// single-digest functions.
RequestDigests request_digests(RequestState const& request, std::string_view full_url) {
    auto const auth_text = compared_auth_text(request);
    return {comparison_digest(five_lines(request, full_url, auth_text, true)),
            comparison_digest(five_lines(request, full_url, auth_text, false))};
}

}  // namespace domain::request
