// The loaders' readers of the machine-local overlay files: the secret-value
// overlay ("values") and the device-path overlay ("paths"). A missing file
// is silent; an unreadable or damaged one is recorded and reads as nothing.
// A file that a save cut short left with pending owners reads as the
// entries that belong with each owner's plain file as it stands.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/persistence/overlay.h"

namespace app::storage::tree_read {

using OverlayMap = domain::persistence::secret_overlay::FieldMap;

// Ends the message of an overlay file that is there but cannot be read (no
// right to it): it is left where it is, with its values.
inline constexpr std::string_view kOverlayNotRead =
    "; its values are not loaded, and no save changes the file until Velmor can read it: give your "
    "user read and write access to it and start Velmor again";
using PendingOwners = std::map<std::string, domain::persistence::PendingOwner>;

std::optional<OverlayMap> read_secret_overlay(std::filesystem::path const& path, LoadErrors& errors);
std::optional<OverlayMap> read_device_path_overlay(std::filesystem::path const& path, LoadErrors& errors);

// One overlay file as the first of one load's readers read it (recording its
// failure). The readers after it take the same map, or read the file again
// when what it held failed to read (the file was set aside, or could not
// be), so each gets what reading the file itself would have given; a file
// that could not be read at all is not tried again.
class OverlayFile {
public:
    enum class Kind { secrets, device_paths };
    static OverlayFile read(std::filesystem::path path, Kind kind, LoadErrors& errors);
    OverlayFile() = default;
    // The first read's map (empty when it failed).
    OverlayMap const& map() const { return *map_; }
    // For a later reader.
    std::shared_ptr<OverlayMap const> again(LoadErrors& errors) const;

private:
    std::filesystem::path path_;
    Kind kind_ = Kind::secrets;
    bool failed_ = false;
    std::shared_ptr<OverlayMap const> map_ = std::make_shared<OverlayMap const>();
};

struct OverlayFiles {
    OverlayFile request_secrets, environment_secrets, device_paths;
    // What their reads failed with, in that order, for the first reader to
    // record.
    LoadErrors errors;
};

// The three overlays of `data_root`, read in the order the loaders read them.
OverlayFiles read_overlay_files(std::filesystem::path const& data_root);

// How many times an overlay file was read (or found missing) in this
// process, so that a load reading one twice can be told.
std::size_t overlay_reads_so_far();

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
