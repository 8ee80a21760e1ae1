#include <algorithm>

#include "domain/curl/file_type.h"
#include "domain/request/body.h"
#include "domain/request/withheld.h"
#include "domain/request_url/body.h"
#include "domain/request_url/host.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/split.h"
#include "domain/snippets/body_rule.h"
#include "domain/snippets/literals.h"
#include "domain/snippets/snippets.h"
#include "platform/ascii.h"
#include "platform/http/message.h"
#include "platform/text/white_space.h"

namespace domain::snippets {

namespace {

using auth::AuthKind;
using platform::ascii::equals_ignoring_case;
using platform::text::is_blank;
using platform::text::trim;

// The method as the send puts it on the wire: trimmed and upper-cased when
// it is a token; otherwise as stored, for curl to refuse as the send does.
std::string sent_method(std::string_view method) {
    auto const trimmed = trim(method);
    auto upper = platform::ascii::uppered(trimmed);
    return !upper.empty() && platform::http::is_token(upper) ? upper : std::string(method);
}

bool is_plain_method(std::string_view method) {
    if (method.empty()) return false;  // an empty word must stay a word
    for (char c : method) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// A URL curl takes as the send takes it. A URL with placeholders keeps them
// as written for the user to fill; only what curl refuses in a URL (white
// space, controls, bytes past ASCII) is escaped there.
std::string command_url(std::string_view outgoing) {
    if (outgoing.find("{{") != std::string_view::npos) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string url;
        for (unsigned char c : trim(outgoing)) {
            if (c <= 0x20 || c >= 0x7F) {
                url += '%';
                url += kHex[c >> 4];
                url += kHex[c & 0xF];
            } else {
                url += static_cast<char>(c);
            }
        }
        return url;
    }
    auto url = request_url::normalize_request_url(outgoing);
    // The send reads a URL without a scheme as http, where curl would guess
    // by the host's name.
    if (!request_url::has_scheme(url) && !request_url::names_no_host(url)) url.insert(0, "http://");
    return url;
}

void add_data(std::vector<std::string>& args, std::string_view text) {
    args.emplace_back(text.starts_with('@') ? "--data-raw" : "-d");
    args.push_back(shell_quote(text));
}

// A -F word in double quotes, which curl reads with backslash escapes.
std::string quoted_form_word(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// A -F parameter value, quoted when it holds ";" or a quote, so it stays whole.
std::string form_parameter(std::string_view value) {
    if (value.find_first_of(";\",\\") == std::string_view::npos) return std::string(value);
    return quoted_form_word(value);
}

// Text curl's -F sends as written: it would cut it at ";", unquote it, read
// a file for a leading "@" or "<", and drop white space around it.
bool plain_form_text(std::string_view value) {
    if (value.empty()) return true;
    if (value.find_first_of(";\"\\\r\n") != std::string_view::npos) return false;
    if (value.starts_with('@') || value.starts_with('<')) return false;
    return trim(value).size() == value.size();
}

void add_text_part(std::vector<std::string>& args, request::MultipartParam const& row) {
    std::string const key(trim(row.key));
    auto const type = trim(row.content_type);
    bool const plain = plain_form_text(row.value);
    // --form-string takes the value literally but cannot carry a type; curl
    // reads a leading "<" even when it is quoted.
    if (type.empty() ? !plain : row.value.starts_with('<')) {
        args.emplace_back("--form-string");
        args.push_back(shell_quote(key + "=" + row.value));
        return;
    }
    std::string part = key + "=" + (plain ? row.value : quoted_form_word(row.value));
    if (!type.empty()) (part += ";type=") += type;
    args.emplace_back("-F");
    args.push_back(shell_quote(part));
}

void add_file_part(std::vector<std::string>& args, request::MultipartParam const& row) {
    auto const path = trim(row.value);
    auto const given_name = trim(row.file_name);
    auto const sent_name = given_name.empty() ? file_name_of(path) : std::string(given_name);
    // The type the send gives the part, written where curl would guess another.
    std::string type(trim(row.content_type));
    if (type.empty()) type = request::mime_type_for_path(sent_name);
    std::string guessed(curl::curl_file_type(given_name));
    if (guessed.empty()) guessed = curl::curl_file_type(file_name_of(path));
    if (guessed.empty()) guessed = "application/octet-stream";
    std::string part(trim(row.key));
    part += "=@";
    part += form_parameter(path);
    if (!equals_ignoring_case(type, guessed) || !trim(row.content_type).empty()) (part += ";type=") += type;
    if (!given_name.empty()) (part += ";filename=") += form_parameter(given_name);
    args.emplace_back("-F");
    args.push_back(shell_quote(part));
}

void add_body(std::vector<std::string>& args, request::RequestState const& request) {
    using request::BodyMode;
    switch (request.body_mode) {
        case BodyMode::raw: add_data(args, request.body); break;
        case BodyMode::form_url_encoded: add_data(args, request::form_urlencoded_body(request)); break;
        case BodyMode::multipart_form:
            for (auto const* row : request::enabled_multipart_params(request)) {
                if (row->kind == request::MultipartKind::file)
                    add_file_part(args, *row);
                else
                    add_text_part(args, *row);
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

// The schemes curl speaks itself, as the send would answer or sign; the
// send takes the place of a typed Authorization header with them.
bool add_auth(std::vector<std::string>& args, auth::AuthState const& auth) {
    if (!auth.is_configured()) return false;
    bool const challenged = auth.kind == AuthKind::digest || auth.kind == AuthKind::ntlm;
    if (challenged && !auth.also_answers.empty()) {
        // curl, too, asks first and answers the strongest scheme offered.
        auto const allows = [&](AuthKind kind) {
            return auth.kind == kind || std::find(auth.also_answers.begin(), auth.also_answers.end(), kind) !=
                                            auth.also_answers.end();
        };
        for (auto [kind, flag] : {std::pair{AuthKind::digest, "--digest"},
                                  std::pair{AuthKind::ntlm, "--ntlm"}, std::pair{AuthKind::basic, "--basic"}})
            if (allows(kind)) args.emplace_back(flag);
        auto const domain = trim(auth.ntlm_domain);
        bool const joined = auth.kind == AuthKind::ntlm && !domain.empty();
        args.emplace_back("-u");
        args.push_back(shell_quote((joined ? std::string(domain) + "\\" : std::string()) + auth.username +
                                   ":" + auth.password));
        return auth.kind == AuthKind::ntlm;
    }
    switch (auth.kind) {
        case AuthKind::digest:
            args.emplace_back("--digest");
            args.emplace_back("-u");
            args.push_back(shell_quote(auth.username + ":" + auth.password));
            return false;
        case AuthKind::ntlm: {
            args.emplace_back("--ntlm");
            args.emplace_back("-u");
            auto const domain = trim(auth.ntlm_domain);
            auto user = domain.empty() ? auth.username : std::string(domain) + "\\" + auth.username;
            args.push_back(shell_quote(user + ":" + auth.password));
            return true;
        }
        case AuthKind::aws_sig_v4: {
            std::string provider = "aws:amz";
            auto const region = trim(auth.aws->region);
            auto const service = trim(auth.aws->service);
            if (!region.empty() || !service.empty()) (((provider += ':') += region) += ':') += service;
            args.emplace_back("--aws-sigv4");
            args.push_back(shell_quote(provider));
            args.emplace_back("-u");
            args.push_back(shell_quote(auth.aws->access_key + ":" + auth.aws->secret_key));
            if (!is_blank(auth.aws->session_token)) {
                args.emplace_back("-H");
                args.push_back(shell_quote("X-Amz-Security-Token: " + auth.aws->session_token));
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace

std::string curl_command(request::RequestState const& request, OutgoingParts const& outgoing) {
    auto const method = sent_method(request.method);
    // The body goes by the method as sent: " get " sends GET, without one.
    auto const rule = method == request.method ? body_rule(request, outgoing.headers) : [&] {
        auto as_sent = request;
        as_sent.method = method;
        return body_rule(as_sent, outgoing.headers);
    }();
    bool const multipart_mode = request.body_mode == request::BodyMode::multipart_form;
    bool const multipart = rule.write_body && multipart_mode;

    std::vector<std::string> args = {"curl"};
    if (method == "HEAD") {
        // With -X HEAD curl waits for a body the answer never has.
        args.emplace_back("-I");
    } else {
        args.emplace_back("-X");
        args.push_back(is_plain_method(method) ? method : shell_quote(method));
    }
    auto const url = command_url(outgoing.url);
    // "[]" and "{}" are curl's URL patterns unless globbing is off.
    if (url.find_first_of("[]{}") != std::string::npos) args.emplace_back("-g");
    args.push_back(shell_quote(url));
    bool const auth_replaces_header = add_auth(args, request.auth);
    for (auto const& row : outgoing.headers) {
        // The send sets these itself: the signature or handshake, and the
        // multipart type with its boundary.
        if (auth_replaces_header && equals_ignoring_case(row.key, "authorization")) continue;
        if (multipart && equals_ignoring_case(trim(row.key), "content-type")) continue;
        args.emplace_back("-H");
        // curl drops a header whose value is blank; "Name;" is how it sends one empty.
        bool const blank = row.value.find_first_not_of(" \t") == std::string::npos;
        args.push_back(shell_quote(blank ? row.key + ";" : row.key + ": " + row.value));
    }
    bool const typed_type = request_url::headers_have_content_type(outgoing.headers);
    // "Name:" keeps curl's own header of that name back, as the request does.
    if (!std::any_of(outgoing.headers.begin(), outgoing.headers.end(),
                     [](auto const& row) { return equals_ignoring_case(row.key, "Accept"); }) &&
        request::withholds_header(request.headers, "Accept")) {
        args.emplace_back("-H");
        args.emplace_back(shell_quote("Accept:"));
    }
    if (rule.implied_content_type) {
        args.emplace_back("-H");
        args.push_back(shell_quote("Content-Type: " + *rule.implied_content_type));
    } else if (!typed_type && !multipart_mode &&
               (rule.write_body || request::withholds_header(request.headers, "Content-Type"))) {
        // curl labels data as a form; the send gives this body no type.
        args.emplace_back("-H");
        args.emplace_back(shell_quote("Content-Type:"));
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
