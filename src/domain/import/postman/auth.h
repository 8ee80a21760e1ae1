// A Postman "auth" object read into an `ImportAuth`; the callers map it with
// `import::map_auth`, OAuth 2.0 client credentials defaulting to the Basic
// header.
#pragma once

#include "domain/import/fields.h"
#include "domain/import/import_auth.h"

namespace domain::import::postman {

// The parameters sit under the member named exactly as "type", as an object
// of members or an array of key/value entries; the first entry of a key wins.
ImportAuth convert_auth(JsonValue const& auth);

}  // namespace domain::import::postman
