// Saves of a state the disk already holds. After a save applied in full, the
// writer keeps, per data root and workspace, the state it saved and one
// digest of a stamp of every file and folder such a save reads or writes
// (each file's identity, size and times; no bytes), with the layout file's
// stamp apart. A later save of an equal state over an equal stamp has nothing
// to write but the name of the active workspace; any change outside, however
// small, sends it through the whole save again. A save whose state differs
// in the window's layout alone writes the layout file and looks at nothing
// else: what changed outside meanwhile shows in the next save.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/storage/coordinator/packed_text.h"
#include "app/storage/root/plan.h"
#include "app/storage/snapshot.h"

namespace app::storage::coordinator {

// One file or folder as the file system shows it, links followed.
struct InputStamp {
    enum class Kind : char { folder, file, other, unlisted };
    std::string path;
    Kind kind = Kind::other;
    // None for a folder: what it holds is stamped entry by entry.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    friend bool operator==(InputStamp const& a, InputStamp const& b);
};

// What a save of the snapshot under the root writes, or reads to decide what
// to write, sorted by path: the profile folder (of the other listed
// workspaces only their documents), the machine-local files the tree writer
// writes, and the linked folders (without "node_modules" and ".git"). Left out: the machine-local session
// file, which names the active workspace and a quiet save writes anyway, the layout file, stamped on its own
// (`stamp_layout_file`), and what only tells a save what to prune (a quiet save prunes nothing).
std::vector<InputStamp> stamp_save_inputs(std::filesystem::path const& root, ProfileSnapshot const& snapshot);

// The layout file under the root; none while there is no such file.
std::optional<InputStamp> stamp_layout_file(std::filesystem::path const& root);

TextDigest stamp_digest(std::span<InputStamp const> stamps);

// The stamp, taken before a save, as the save's apply left it: each file
// it wrote stamped afresh, each file it removed gone. What changed beside
// the save keeps its stamp from before, so the next stamp shows it.
void restamp_planned_files(std::vector<InputStamp>& stamps, root::TreeWritePlan const& plan);

// The two snapshots save the same files: equal, the collections by value.
bool same_saved_state(ProfileSnapshot const& a, ProfileSnapshot const& b);

// A saved state as the writer keeps it. A collection list that others still
// hold, with an edit mark, is only watched: held, it would make the
// application copy the whole list on its next edit. A list of the save's own
// is held and compared by value.
struct SavedState {
    // Its collections are empty while `watched` stands for them.
    ProfileSnapshot snapshot;
    std::weak_ptr<SharedCollections::element_type> watched;
    std::uint64_t watched_version = 0;
    bool watching = false;
};

SavedState keep_saved_state(ProfileSnapshot const& snapshot);

// Whether the snapshot saves the same files as the kept state. A watched
// list matches only itself at the same edit mark; any other list, even an
// equal one, sends the save through in full.
bool holds_saved_state(SavedState const& kept, ProfileSnapshot const& snapshot);

// Whether the snapshot saves the same files as the kept state but for the
// layout file (the window's size and place, the panels' sizes and which of
// them show).
bool holds_saved_state_but_layout(SavedState const& kept, ProfileSnapshot const& snapshot);

// The last save of one workspace applied in full.
struct QuietSave {
    SavedState state;
    std::set<std::string> known_workspace_ids;
    std::set<std::filesystem::path> unloaded_paths;
    TextDigest inputs{};
    std::optional<InputStamp> layout;
    // The writer's save count when it was last saved or matched.
    std::uint64_t used = 0;
};

// Each one may hold its workspace's collections: the one left and the one
// active are enough to switch back and forth.
inline constexpr std::size_t kQuietWorkspaces = 2;

}  // namespace app::storage::coordinator
