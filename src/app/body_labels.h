// The names of body modes and raw formats, as the Body tab's picker and the
// status line show them.
#pragma once

#include <string_view>

#include "domain/request/request_state.h"

namespace app {

// "Raw", "Form URL Encoded", "Multipart Form", "GraphQL", "Binary File".
std::string_view body_mode_label(domain::request::BodyMode mode);
// "Text", "JSON", "XML", "SPARQL".
std::string_view raw_format_label(domain::request::RawFormat format);

}  // namespace app
