// Spotting JavaScript kept in a Rhai script (pasted from another client, or
// left by a conversion): text that does not parse as Rhai yet calls the
// Postman `pm` or the Bruno `bru` object. The editor warns with the way out
// instead of showing only the parse error.
#pragma once

#include <optional>
#include <string_view>

#include "domain/script/translate/lower.h"

namespace domain::script::translate {

// None when the text parses as Rhai or calls neither object.
std::optional<ScriptWarning> javascript_in_rhai(std::string_view code);

}  // namespace domain::script::translate
