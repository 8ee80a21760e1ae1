// Reading the header rows of script request and response objects: listing,
// testing, finding and rendering rows, walking them with callbacks, and
// looking one header up by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

// The first row whose name equals the text without regard to ASCII case.
std::optional<std::size_t> header_index(std::vector<rhai::Value> const& rows, std::string_view name);
// The "headers" member's entry under the name in lower case, as plain text.
std::string header_text(rhai::Map const& object, std::string_view name);
// The value of the last row named exactly so, else the "headers" member's.
rhai::Value response_header(rhai::Map const& object, std::string_view name);

std::vector<js::Registration> header_registrations();

}  // namespace domain::script::js_ops
