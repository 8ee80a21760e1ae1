#include "domain/request_url/body.h"

namespace domain::request_url {

namespace {

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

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
    return !equals_ascii_ignoring_case(method, "GET") && !equals_ascii_ignoring_case(method, "HEAD");
}

std::optional<std::string> body_content_type(
    std::string_view body_mode, std::string_view raw_format, std::string_view binary_file,
    std::function<std::string(std::string_view)> const& mime_type_for_path) {
    if (body_mode == "raw") {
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
    return std::nullopt;
}

bool is_content_type_key(std::string_view key) {
    return equals_ascii_ignoring_case(trim(key), "content-type");
}

}  // namespace domain::request_url
