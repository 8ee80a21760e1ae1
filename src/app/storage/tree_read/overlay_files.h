// The loaders' readers of the machine-local overlay files: the secret-value
// overlay ("values") and the device-path overlay ("paths"). A missing file
// is silent; an unreadable or damaged one is recorded and reads as nothing.
// A file that a save cut short left with pending owners reads as the
// entries that belong with each owner's plain file as it stands.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

using OverlayMap = domain::persistence::secret_overlay::FieldMap;
using PendingOwners = std::map<std::string, domain::persistence::PendingOwner>;

std::optional<OverlayMap> read_secret_overlay(std::filesystem::path const& path, LoadErrors& errors);
std::optional<OverlayMap> read_device_path_overlay(std::filesystem::path const& path, LoadErrors& errors);

// The data root of an overlay file ("<root>/local/secrets/<name>").
std::filesystem::path data_root_of_overlay(std::filesystem::path const& overlay_file);

// Whether the owner's new plain file is in place: it exists and holds the
// bytes whose digest the pending entry names, and no copy of the owner that
// the journal of saves cut short shows newer is still on disk (the loaders
// take that copy, so its values go with it).
bool pending_file_stands(std::string_view owner_key, domain::persistence::PendingOwner const& owner,
                         std::filesystem::path const& data_root, root::RemovalJournal const& journal);

// Puts back, for every pending owner whose new file is not in place, the
// entries as the save before left them.
void settle_pending_owners(OverlayMap& entries, PendingOwners const& pending,
                           std::filesystem::path const& data_root);

}  // namespace app::storage::tree_read
