// A Yaak authentication ("authenticationType" and "authentication") read into
// the shared import description, its texts template-converted.
#pragma once

#include <string_view>

#include "domain/import/import_auth.h"
#include "domain/import/yaak/template.h"

namespace domain::import::yaak {

// The mode is the type text as written; `map_auth` trims and lowercases it.
ImportAuth convert_auth(std::string_view type, JsonValue const* authentication, YaakTemplateContext& context);

}  // namespace domain::import::yaak
