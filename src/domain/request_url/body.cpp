/*
 * Answers from plain texts what a method and body mode mean for the body: raw formats go through a
 * small table, the other modes through fixed answers, and a binary file through the caller's
 * lookup.
 */
#include "domain/request_url/body.h"

#include "platform/ascii.h"

namespace domain::request_url {

namespace {

using platform::ascii::equals_ignoring_case;

struct RawType {
    std::string_view format;
    char const* content_type;
};

constexpr RawType raw_types[] = {
    {"json", "application/json"},
    {"xml", "application/xml"},
    {"sparql", "application/sparql-query"},
};

}  // namespace

bool method_allows_body(std::string_view method) {
    return !equals_ignoring_case(method, "GET") && !equals_ignoring_case(method, "HEAD");
}

std::optional<std::string> body_content_type(
    std::string_view body_mode, std::string_view raw_format, std::string_view binary_file,
    std::function<std::string(std::string_view)> const& mime_type_for_path) {
    if (body_mode == "raw") {
        // The format "text" has no entry in the table, so it leaves the loop and brings no content
        // type.
        for (auto const& t : raw_types) {
            if (t.format == raw_format) return t.content_type;
        }
        return std::nullopt;
    }
    if (body_mode == "form-url-encoded") return "application/x-www-form-urlencoded";
    if (body_mode == "graph-ql") return "application/json";
    if (body_mode == "binary-file") {
        auto path = trim(binary_file);
        auto cut = path.find_last_of("/\\");
        auto name = trim(cut == std::string_view::npos ? path : path.substr(cut + 1));
        return mime_type_for_path(name);
    }
    // "multipart-form" ends here, as does a mode name not listed above.
    return std::nullopt;
}

bool is_content_type_key(std::string_view key) { return equals_ignoring_case(trim(key), "content-type"); }

}  // namespace domain::request_url
