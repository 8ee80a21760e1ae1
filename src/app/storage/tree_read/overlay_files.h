// The loaders' readers of the machine-local overlay files: the secret-value
// overlay ("values") and the device-path overlay ("paths"). A missing file
// is silent; an unreadable or damaged one is recorded and reads as nothing.
#pragma once

#include <filesystem>
#include <optional>

#include "app/storage/tree_read/load_error.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

using OverlayMap = domain::persistence::secret_overlay::FieldMap;

std::optional<OverlayMap> read_secret_overlay(std::filesystem::path const& path, LoadErrors& errors);
std::optional<OverlayMap> read_device_path_overlay(std::filesystem::path const& path, LoadErrors& errors);

}  // namespace app::storage::tree_read
