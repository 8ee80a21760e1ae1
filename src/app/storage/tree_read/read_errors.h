// The wrappers that put a file's path in front of a reader's message, giving
// the invalid-data error that the profile readers return and record:
// "<path>: <message>" for JSON, YAML, plain and document errors.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/storage/root/io_error.h"
#include "domain/persistence/header.h"
#include "platform/result.h"

namespace app::storage::tree_read {

// The JSON reader's message already ends in " at line L column C" when it
// knows the position.
root::IoError json_read_error(std::filesystem::path const& path, platform::Error error);
root::IoError invalid_data_error(std::filesystem::path const& path, std::string_view message);
root::IoError document_read_error(std::filesystem::path const& path,
                                  domain::persistence::DocumentError error);
// The YAML reader's message carries its own position.
root::IoError yaml_read_error(std::filesystem::path const& path, platform::Error error);

}  // namespace app::storage::tree_read
