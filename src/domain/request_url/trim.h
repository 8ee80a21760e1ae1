// Trimming of Unicode white space (the White_Space property) at both ends of
// UTF-8 text, as the request URL helpers compare keys and values.
#pragma once

#include <string_view>

#include "platform/text/white_space.h"

namespace domain::request_url {

using platform::text::is_blank;
using platform::text::trim;

}  // namespace domain::request_url
