// Header-row helpers that imported and read requests share.
#pragma once

#include <string_view>
#include <vector>

#include "domain/request/rows.h"

namespace domain::import {

// Appends "Content-Type: <content_type>" (enabled, no description) unless an
// enabled row already names content-type in any ASCII case. Keys are not
// trimmed: " Content-Type" is another header.
void has_content_type_header(std::vector<request::KeyValue>& headers, std::string_view content_type);

}  // namespace domain::import
