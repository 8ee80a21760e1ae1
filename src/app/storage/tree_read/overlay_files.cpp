#include "app/storage/tree_read/overlay_files.h"

#include "app/storage/tree_read/json_document.h"

namespace app::storage::tree_read {

std::optional<OverlayMap> read_secret_overlay(std::filesystem::path const& path, LoadErrors& errors) {
    auto doc = parse_json_file<domain::persistence::SecretOverlay>(path, errors);
    if (!doc) return std::nullopt;
    return std::move(doc->values);
}

std::optional<OverlayMap> read_device_path_overlay(std::filesystem::path const& path, LoadErrors& errors) {
    auto doc = parse_json_file<domain::persistence::DevicePathOverlay>(path, errors);
    if (!doc) return std::nullopt;
    return std::move(doc->paths);
}

}  // namespace app::storage::tree_read
