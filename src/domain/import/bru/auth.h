// The auth object of the Bruno collection export built from a `.bru` file's
// auth mode and its "auth:<mode>" settings block: the mode, and for the ten
// known modes the settings under the export's camelCase keys. Never fails.
#pragma once

#include <string_view>

#include "domain/import/bru/blocks.h"
#include "platform/json/value.h"

namespace domain::import::bru {

platform::json::Object auth_object(BruBlocks const& blocks, std::string_view mode);

}  // namespace domain::import::bru
