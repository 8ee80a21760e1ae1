// The environments of a collection folder: the documents in its
// "environments" folder, each joined by its machine-local companion
// "<stem>.local.yml", and the variable rows of collection, folder and
// environment documents. Used by the collection reader and the profile
// storage for the environments of the collections it keeps.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/variables.h"
#include "domain/variables/env_var.h"
#include "platform/result.h"

namespace domain::opencollection {

inline constexpr std::string_view kNotAnEnvironmentFile =
    "not an environment file: neither `name` nor `variables`";

// Rows without a usable name are dropped; a value mapping with a "data" key
// gives that key's text.
std::vector<variables::EnvVar> variables_from_file(std::vector<OcEnvVar> const& entries);

// Reads one file whole; the collection reader passes its own.
using EnvironmentFileReader = std::function<platform::Result<std::string>(std::filesystem::path const&)>;

// Never fails: unreadable or invalid files are reported and passed over.
std::vector<variables::Environment> read_environments(std::filesystem::path const& collection_folder,
                                                      EnvironmentFileReader const& read_file = {});

platform::Result<variables::Environment> read_environment_file(std::string_view text,
                                                               std::string_view fallback_name);

// The same folder, "<stem>.local.yml".
std::filesystem::path local_environment_path(std::filesystem::path const& environment_file);

bool is_local_environment_file(std::filesystem::path const& path);

}  // namespace domain::opencollection
