// Unicode White_Space trimming and detection over UTF-8 text, as placeholder
// names and labels use them.
#pragma once

#include <string_view>

namespace domain::templates {

std::string_view trim_white_space(std::string_view text);
bool contains_white_space(std::string_view text);

}  // namespace domain::templates
