/*
 * Turns the saved examples of an item into ResponseExample values, one for each object element,
 * reading the sent request and the received response from their own sub-objects.
 */
#include <limits>

#include "domain/auth/auth_text.h"
#include "domain/import/bruno/collection.h"

namespace domain::import::bruno {

std::vector<response::ResponseExample> convert_example(JsonElements elements) {
    std::vector<response::ResponseExample> out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto const& e = elements[i];
        if (!e.is_object()) continue;
        response::ResponseExample x;
        x.name = text_field(e, "name");
        if (!is_filled(x.name)) x.name = "Example " + std::to_string(i + 1);
        x.description = text_field(e, "description");
        auto const* request = member(e, "request");
        x.request_method = auth::ascii_upper(value_to_string(member(request, "method")));
        x.request_url = value_to_string(member(request, "url"));
        x.request_headers = header_pairs(elements_of(member(request, "headers")));
        if (auto const* body = member(request, "body")) {
            auto mode = text_field(*body, "mode");
            // The body text sits under a key named like its mode, so mode "xml" reads the member
            // "xml"; for other modes request_body is not set.
            if (mode == "xml" || mode == "json" || mode == "text") x.request_body = text_field(*body, mode);
        }
        auto const* response = member(e, "response");
        auto status = uint_value(member(response, "status"));
        // Without the range check the cast would wrap: 65736 would turn into 200. Such a status is
        // left at its default.
        if (status && *status <= std::numeric_limits<std::uint16_t>::max())
            x.status = static_cast<std::uint16_t>(*status);
        x.status_text = value_to_string(member(response, "statusText"));
        x.headers = header_pairs(elements_of(member(response, "headers")));
        x.body = value_to_string(member(member(response, "body"), "content"));
        out.push_back(std::move(x));
    }
    return out;
}

}  // namespace domain::import::bruno
