/*
 * Decides whether a snippet writes the request's body and which Content-Type it must add for it,
 * and cuts file names from paths.
 */
#include "domain/snippets/body_rule.h"

#include "domain/request/body.h"
#include "domain/request/withheld.h"
#include "domain/request_url/body.h"
#include "platform/text/white_space.h"

namespace domain::snippets {

BodyRule body_rule(request::RequestState const& request,
                   std::vector<request::KeyValue> const& outgoing_headers) {
    BodyRule rule;
    rule.write_body = request_url::method_allows_body(request.method) && request::has_body(request);
    // No type is implied when no body is written or the outgoing headers already carry one.
    if (!rule.write_body || request_url::headers_have_content_type(outgoing_headers)) return rule;
    // A multipart body keeps its type, whose boundary the parts need.
    if (request::withholds_header(request.headers, "content-type") &&
        request.body_mode != request::BodyMode::multipart_form)
        return rule;
    using platform::records::Enum;
    // The enum's number indexes its table of names, because body_content_type takes names.
    auto mode = Enum<request::BodyMode>::names[static_cast<std::size_t>(request.body_mode)];
    auto format = Enum<request::RawFormat>::names[static_cast<std::size_t>(request.raw_format)];
    rule.implied_content_type = request_url::body_content_type(
        mode, format, request.binary_file,
        [](std::string_view name) { return request::mime_type_for_path(name); });
    return rule;
}

std::string file_name_of(std::string_view path) {
    // Either separator counts: "a/b\c.txt" gives "c.txt", and a path ending in one gives an empty
    // name.
    auto cut = path.find_last_of("/\\");
    return std::string(platform::text::trim(cut == std::string_view::npos ? path : path.substr(cut + 1)));
}

}  // namespace domain::snippets
