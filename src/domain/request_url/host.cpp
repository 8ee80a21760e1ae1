/*
 * Decides by text alone, without the URL parser, whether a URL has a host, and builds the message
 * for one that has none. The check strips the scheme, then cuts at the path, the user info and the
 * port, in that order; what is left is the host.
 */
#include "domain/request_url/host.h"

#include <algorithm>
#include <utility>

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
        // With nothing but slashes left, the search gives npos; the minimum turns that into the
        // full length, as remove_prefix must not go past the end.
        rest.remove_prefix(std::min(rest.find_first_not_of("/\\"), rest.size()));
    }
    auto authority = rest.substr(0, rest.find_first_of("/\\?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) return false;
    // ":8080" is cut at its colon to an empty host, while "h:8080" leaves "h".
    return authority.substr(0, authority.find(':')).empty();
}

std::string no_host_message(std::string_view url, std::span<std::string const> empty_variables,
                            std::span<std::string const> undefined_variables) {
    auto const text = trim(url);
    std::string out = text.empty() ? "The URL is empty" : "No host in the URL \"" + std::string(text) + "\"";
    char const* separator = ": ";
    // "the variable "a" is empty", "the variables "a", "b" and "c" are not defined"
    auto clause = [&](std::span<std::string const> names, std::string_view one, std::string_view many) {
        if (names.empty()) return;
        // The first clause written takes ": " and a later one "; ", so undefined names alone still
        // follow a colon.
        out += std::exchange(separator, "; ");
        out += names.size() == 1 ? "the variable " : "the variables ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            // For three names, the second comes after ", " and the last after " and ".
            if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
            out += '"' + names[i] + '"';
        }
        out += names.size() == 1 ? one : many;
    };
    clause(empty_variables, " is empty", " are empty");
    clause(undefined_variables, " is not defined", " are not defined");
    return out;
}

}  // namespace domain::request_url
