// `collection.bru` and `folder.bru` read into the root object of the Bruno
// collection export: what a collection or folder gives every request below
// it (headers, auth, scripts, vars, tests), its docs and, for a folder, its
// meta name and seq.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "platform/json/value.h"

namespace domain::import::bru {

// The root object of a file's text; never fails.
platform::json::Object folder_root(std::string_view text);

// None without a note for a path that is missing or no regular file; none
// with a Warning note for a file that cannot be read or is not UTF-8.
std::optional<platform::json::Object> read_folder_file(std::filesystem::path const& path,
                                                       std::vector<ImportNote>& notes);

// The text of a whole path with invalid UTF-8 replaced, as notes name it.
std::string path_text(std::filesystem::path const& path);

}  // namespace domain::import::bru
