// Postman "event" scripts: read from an item or collection, and stored as
// written with the Postman dialect for the runtime of the node they sit on.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "domain/import/fields.h"
#include "domain/import/notes.h"
#include "domain/opencollection/runtime.h"

namespace domain::import::postman {

// (listen text, code) per element of an "event" array whose "script" is an
// object with code in "exec" (a filled text, or an array of text lines).
std::vector<std::pair<std::string, std::string>> event_script(JsonElements elements);
// The item's or collection's own "event" array.
std::vector<std::pair<std::string, std::string>> read_events(JsonValue const& item);

// Blank code is passed over; "prerequest"/"pre-request" runs before the
// request, everything else as tests. The code is kept exactly as given; one
// translation of each script counts its warnings and the lines it could not
// translate as needing attention, and keeps the warnings.
ImportedScripts import_postman_events(std::vector<std::pair<std::string, std::string>> const& events);

}  // namespace domain::import::postman
