// Saved example responses of a request (`ResponseExample`) and the header
// pair that stored records use, with their JSON field tables; used by the
// request record and the response panel.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/records/record.h"

namespace domain::response {

// A two-element JSON array, name then value; names may repeat in a list.
using HeaderPair = std::pair<std::string, std::string>;

struct ResponseExample {
    std::string name;
    std::string description;
    std::string request_method;
    std::string request_url;
    std::vector<HeaderPair> request_headers;
    std::string request_body;
    std::uint16_t status = 0;
    std::string status_text;
    std::vector<HeaderPair> headers;
    std::string body;

    bool operator==(ResponseExample const&) const = default;
};

}  // namespace domain::response

template <>
struct platform::records::Record<domain::response::ResponseExample> {
    using T = domain::response::ResponseExample;
    static constexpr std::string_view name = "ResponseExample";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(),
        omissible<&T::description>("description"),
        omissible<&T::request_method>("request_method"),
        omissible<&T::request_url>("request_url"),
        omissible<&T::request_headers>("request_headers"),
        omissible<&T::request_body>("request_body"),
        field<&T::status>("status"),
        omissible<&T::status_text>("status_text"),
        omissible<&T::headers>("headers"),
        omissible<&T::body>("body"),
    };
};
