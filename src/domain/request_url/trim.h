// Trimming of Unicode white space (the White_Space property) at both ends of
// UTF-8 text, as the request URL helpers compare keys and values.
#pragma once

#include <string_view>

namespace domain::request_url {

std::string_view trim(std::string_view text);
inline bool is_blank(std::string_view text) { return trim(text).empty(); }

}  // namespace domain::request_url
