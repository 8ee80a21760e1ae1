// When a generated program carries the request's body, and the Content-Type
// header the body implies; shared by the curl and Python generators.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/request/request_state.h"

namespace domain::snippets {

struct BodyRule {
    bool write_body = false;
    std::optional<std::string> implied_content_type;
};

BodyRule body_rule(request::RequestState const& request,
                   std::vector<request::KeyValue> const& outgoing_headers);

// The file name at the end of a path, after its last '/' or '\', trimmed.
std::string file_name_of(std::string_view path);

}  // namespace domain::snippets
