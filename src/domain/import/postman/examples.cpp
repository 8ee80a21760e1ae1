/*
 * Walks a saved-response array and builds one `ResponseExample` per object element, in array
 * order. The nested request object fills the request side, while status, headers and body come
 * from the element itself. Header rows, and URLs without a written text, go through the readers
 * that the request conversion uses.
 */
#include "domain/import/postman/examples.h"

#include <algorithm>
#include <limits>

#include "domain/auth/auth_text.h"
#include "domain/import/postman/request.h"
#include "platform/text/white_space.h"

namespace domain::import::postman {

namespace {

std::string example_name(JsonValue const& element, std::size_t position) {
    auto name = text_field(element, "name");
    // Line breaks become blanks before the trim, so "A\nB" reads "A B" and a name of nothing but
    // breaks falls back to the numbered one.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    auto trimmed = platform::text::trim(name);
    if (trimmed.empty()) return "Example " + std::to_string(position);
    return std::string(trimmed);
}

void read_original_request(JsonValue const& original, response::ResponseExample& out) {
    // A written URL is taken whole, query and fragment included; the parts are joined only when
    // there is no such text.
    if (auto const* url = member(original, "url")) {
        if (url->is_string())
            out.request_url = url->as_string();
        else if (auto raw = text_field(*url, "raw"); url->is_object() && !raw.empty())
            out.request_url = std::move(raw);
        else
            out.request_url = convert_url(url).url;
    }
    if (auto const* body = object_member(&original, "body"); body && text_field(*body, "mode") == "raw")
        out.request_body = text_field(*body, "raw");
    out.request_method = auth::ascii_upper(platform::text::trim(text_field(original, "method")));
    out.request_headers = header_pairs(member(original, "header"));
}

}  // namespace

std::vector<response::ResponseExample> response_example(JsonElements elements) {
    std::vector<response::ResponseExample> out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto const& e = elements[i];
        if (!e.is_object()) continue;
        response::ResponseExample example;
        example.name = example_name(e, i + 1);
        if (auto const* original = object_member(&e, "originalRequest"))
            read_original_request(*original, example);
        // A code above 65535 leaves the status at its default, since the cast would wrap 65736 to
        // 200.
        auto code = uint_field(e, "code");
        if (code && *code <= std::numeric_limits<std::uint16_t>::max())
            example.status = static_cast<std::uint16_t>(*code);
        example.status_text = text_field(e, "status");
        example.headers = header_pairs(member(e, "header"));
        example.body = text_field(e, "body");
        out.push_back(std::move(example));
    }
    return out;
}

}  // namespace domain::import::postman
