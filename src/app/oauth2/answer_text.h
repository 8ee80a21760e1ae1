// A token endpoint's answer body as text: decoded by the charset of its
// Content-Type (UTF-8 when none is named), invalid sequences replaced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app::oauth2 {

// The charset parameter of a Content-Type value, unquoted; none when absent.
std::optional<std::string> content_type_charset(std::string_view content_type);

std::string decode_answer_text(std::string_view bytes, std::optional<std::string_view> content_type);

}  // namespace app::oauth2
