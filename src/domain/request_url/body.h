// What a request's method and body mode imply for its body: whether a body
// may be sent, the content type a body mode brings, and whether the headers
// already name one. Used by sending, generated code and comparison texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "domain/request_url/rows.h"

namespace domain::request_url {

// False only for GET and HEAD, whatever their ASCII case; no trimming.
bool method_allows_body(std::string_view method);

// By the body mode's and raw format's names ("raw", "form-url-encoded",
// "multipart-form", "graph-ql", "binary-file"; "text", "json", "xml",
// "sparql"). A binary file's type comes from mime_type_for_path on the file
// name at the end of the trimmed path.
std::optional<std::string> body_content_type(
    std::string_view body_mode, std::string_view raw_format, std::string_view binary_file,
    std::function<std::string(std::string_view)> const& mime_type_for_path);

bool is_content_type_key(std::string_view key);

// Whether any row's trimmed key is "content-type" in any ASCII case; the
// enabled flag is not looked at.
template <class Rows>
bool headers_have_content_type(Rows const& rows) {
    for (auto const& row : row_views(rows)) {
        if (is_content_type_key(row.key)) return true;
    }
    return false;
}

}  // namespace domain::request_url
