#include "domain/request_url/host.h"

#include <algorithm>

#include "domain/request_url/split.h"
#include "domain/request_url/trim.h"
#include "platform/ascii.h"

namespace domain::request_url {

namespace {

bool is_http_scheme(std::string_view scheme) {
    return platform::ascii::equals_ignoring_case(scheme, "http") ||
           platform::ascii::equals_ignoring_case(scheme, "https");
}

}  // namespace

bool names_no_host(std::string_view url) {
    auto const text = trim(url);
    if (text.empty()) return true;
    std::string_view rest = text;
    if (auto sep = text.find("://"); sep != std::string_view::npos) {
        // Other schemes are the client's to judge; a file URL has no host.
        if (!is_http_scheme(text.substr(0, sep))) return false;
        rest = text.substr(sep + 3);
    } else if (has_scheme(text)) {
        // "http:/x" and "http:\x": the parser skips the slashes to the host.
        auto colon = text.find(':');
        if (!is_http_scheme(text.substr(0, colon))) return false;
        rest = text.substr(colon + 1);
        rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
    }
    auto authority = rest.substr(0, rest.find_first_of("/\\?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) return false;
    return authority.substr(0, authority.find(':')).empty();
}

std::string no_host_message(std::string_view url, std::span<std::string const> empty_variables) {
    auto const text = trim(url);
    std::string out = text.empty() ? "The URL is empty" : "No host in the URL \"" + std::string(text) + "\"";
    if (empty_variables.empty()) return out;
    out += empty_variables.size() == 1 ? ": the variable " : ": the variables ";
    for (std::size_t i = 0; i < empty_variables.size(); ++i) {
        if (i > 0) out += i + 1 == empty_variables.size() ? " and " : ", ";
        out += '"' + empty_variables[i] + '"';
    }
    out += empty_variables.size() == 1 ? " is empty" : " are empty";
    return out;
}

}  // namespace domain::request_url
