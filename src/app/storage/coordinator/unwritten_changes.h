// The linked collections of a failed save whose change the disk refused,
// kept by the storage writer below the data root as the window held them
// ("local/unwritten/<workspace>/<collection>/", the folder's own layout),
// with a digest of the files a load of their folder reads right after the
// failure and the change in words, so a later start, or a switch back after
// one, can put the change back over a folder whose collection nobody has
// touched since. The first save of the workspace that goes through lets go
// of them; one a load could not put back is moved aside for the user to
// take it back from. Storage writer thread, and the loaders.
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
    // What the collection held over its folder, as `held_change_words`
    // gives it; empty when not known.
    std::string change;
    // Why the disk refused it, as the save's failure said.
    std::string why;
    bool operator==(UnwrittenRecord const&) const = default;
};

// Of the files a load of the folder as a collection reads (its collection,
// folder, request and environment files) by their paths and bytes, and of
// the outcome of that read: a file the load does not read changes nothing.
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

// A kept collection a load did not put back goes below `not_put_back_dir`
// under a name no other there has, where no save removes it; gives where it
// now is (where it was, when it could not be moved or the root is
// read-only).
std::filesystem::path set_not_put_back_aside(std::filesystem::path const& root, std::string_view workspace,
                                             std::filesystem::path const& kept);

}  // namespace app::storage::coordinator
