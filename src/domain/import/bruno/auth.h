// A Bruno "auth" object read into an `ImportAuth`; the callers map it with
// `import::map_auth`, OAuth 2.0 client credentials defaulting to the body.
#pragma once

#include <optional>

#include "domain/import/fields.h"
#include "domain/import/import_auth.h"

namespace domain::import::bruno {

// The fields sit in the sub-object named by the trimmed mode ("akamaiEdgegrid"
// for "akamai-edgegrid"); every member it has is read whatever the mode.
ImportAuth convert_auth(JsonValue const& auth);

// A boolean, a number other than zero, or "1"/"on"/"yes"/"true" and
// "0"/"no"/"off"/"false" (trimmed, any ASCII case); otherwise absent.
inline std::optional<bool> parse_flag(JsonValue const* value) { return flag_value(value); }

}  // namespace domain::import::bruno
