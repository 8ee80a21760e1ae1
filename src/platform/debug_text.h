// Texts quoted for error messages the way a debug print shows them, so a
// message names odd characters visibly. The JSON and YAML readers use it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text between double quotes, with quotes, backslashes and control
// characters (C0, DEL and C1) escaped; everything else as it is.
std::string debug_quoted(std::string_view text);

}  // namespace platform
