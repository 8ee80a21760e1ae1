// The files in which saves keep what they are doing beside the profile
// (what they remove, the folders they move): fields each ended by a NUL,
// which no path, owner key or digest holds, and digests of the files they
// name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::storage::root {

void append_field(std::string& out, std::string_view text);

// The whole fields of the bytes; a record cut short ends in a partial
// field, which is left out.
std::vector<std::string_view> record_fields(std::string_view bytes);

// The SHA-256 of the file's bytes in hexadecimal; none when it cannot be
// read.
std::optional<std::string> file_digest(std::filesystem::path const& path);

}  // namespace app::storage::root
