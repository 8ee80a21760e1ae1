// Bruno environment files (`environments/<name>.bru`, with machine-local
// values in a `<name>.local.bru` sibling) read into the environment objects
// of the Bruno collection export: plain, secret and local variables and the
// count of externally managed secrets.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "platform/json/value.h"

namespace domain::import::bru {

// Never fails: a text without variable blocks gives no variables.
platform::json::Object read_environment(std::string_view name, std::string_view text);

// The environments of the collection folder `root` in name order; a file
// that cannot be read is left out with a Skipped note under
// "<collection> / environments / <file>". No folder gives none, silently.
platform::json::Array read_environments(std::filesystem::path const& root, std::string const& collection_name,
                                        std::vector<ImportNote>& notes);

// A name whose extension (the text after its last dot, that dot not being
// its first character) is exactly "bru".
bool has_bru_extension(std::filesystem::path const& name);

}  // namespace domain::import::bru
