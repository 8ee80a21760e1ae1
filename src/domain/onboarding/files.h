// The file checks and reads the onboarding readers share: kinds of paths as
// they test them, paths as message text, file-name extensions, and YAML or
// JSON documents read into JSON values.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/value.h"

namespace domain::onboarding {

// A path as text for messages, invalid sequences replaced.
std::string path_text(std::filesystem::path const& path);

// A folder, following links; false when it cannot be examined.
bool is_folder(std::filesystem::path const& path);
// A regular file that is not a link.
bool is_plain_file(std::filesystem::path const& path);
// A regular file, following links.
bool is_file(std::filesystem::path const& path);
// The metadata can be read, following links.
bool path_exists(std::filesystem::path const& path);

// The text after the last "." of a file name; none for a name whose only
// dot leads it.
std::string_view file_extension(std::string_view name);

// YAML (JSON being YAML too) into a JSON value.
std::optional<platform::json::Value> parse_yaml_text(std::string_view text);

// A whole UTF-8 file holding a YAML or JSON object; none otherwise.
std::optional<platform::json::Value> read_object_file(std::filesystem::path const& path);

}  // namespace domain::onboarding
