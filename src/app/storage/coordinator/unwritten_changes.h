// The linked collections of a failed save whose change the disk refused,
// kept by the storage writer below the data root as the window held them
// ("local/unwritten/<workspace>/<collection>/", the folder's own layout),
// with a digest of their folder's files right after the failure, so a later
// start, or a switch back after one, can put the change back over a folder
// nobody has touched since. The first save of the
// workspace that goes through lets go of them. Storage writer thread, and
// the loaders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "app/storage/snapshot.h"
#include "domain/collection/model.h"

namespace app::storage::coordinator {

// What is kept of one collection, beside its files.
struct UnwrittenRecord {
    std::string collection_id;
    std::filesystem::path folder;
    std::string folder_digest;
    // Why the disk refused it, as the save's failure said.
    std::string why;
    bool operator==(UnwrittenRecord const&) const = default;
};

// Of every file below the folder (but git's) by its path and bytes; links
// are not followed.
std::string folder_digest(std::filesystem::path const& folder);

// The record's file in a kept collection's folder.
std::filesystem::path unwritten_record_file(std::filesystem::path const& kept);
std::string unwritten_record_text(UnwrittenRecord const& record);
std::optional<UnwrittenRecord> read_unwritten_record(std::filesystem::path const& kept);

// What this process last kept, by workspace and collection id: a save that
// fails again over the same collection writes nothing new.
using KeptUnwritten =
    std::map<std::pair<std::string, std::string>, domain::collection::RequestCollection, std::less<>>;

// After a failed save of the workspace: the refused linked collections of
// the snapshot as it holds them, each in place of what was kept of it
// before. A disk that refuses these too leaves them out.
void keep_unwritten(std::filesystem::path const& root, std::string_view workspace,
                    ProfileSnapshot const& snapshot, std::set<std::string> const& refused,
                    std::string const& why, KeptUnwritten& kept);

// A save of the workspace went through, or the user took the disk's version
// of one collection (`collection_id`): what was kept goes.
void forget_unwritten(std::filesystem::path const& root, std::string_view workspace,
                      std::optional<std::string_view> collection_id = std::nullopt,
                      KeptUnwritten* kept = nullptr);

}  // namespace app::storage::coordinator
