#include "domain/import/headers.h"

#include <algorithm>

#include "platform/ascii.h"

namespace domain::import {

void has_content_type_header(std::vector<request::KeyValue>& headers, std::string_view content_type) {
    bool present = std::any_of(headers.begin(), headers.end(), [](request::KeyValue const& h) {
        return h.enabled && platform::ascii::equals_ignoring_case(h.key, "content-type");
    });
    if (!present) headers.push_back({"Content-Type", std::string(content_type), "", true});
}

}  // namespace domain::import
