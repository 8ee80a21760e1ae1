// Unicode White_Space trimming and detection over UTF-8 text, as placeholder
// names and labels use them.
#pragma once

#include <string_view>

#include "platform/text/white_space.h"

namespace domain::templates {

inline std::string_view trim_white_space(std::string_view text) { return platform::text::trim(text); }
using platform::text::contains_white_space;

}  // namespace domain::templates
