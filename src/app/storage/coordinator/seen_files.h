// What the application last read from or wrote to each file of its linked
// folders, kept by the storage writer as a fingerprint and size per file.
// Other programs change those folders at any time (git, an editor, a synced
// folder), so a save writes over or removes such a file only while it still
// holds what the application last saw there; every other write or removal
// is held back, and the application reads the file again before anything
// is written over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/storage/coordinator/file_places.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/root/plan.h"

namespace app::storage::coordinator {

// Why a folder rename's save failed when another program's file or folder
// stands at the place one of its files moves to.
inline constexpr std::string_view kInTheWayOfMove =
    "another program's file or folder is where Velmor was moving a file of the renamed folder, and it was "
    "left as it is";

// Tells one text from another within this process; the files are compared
// by it, never stored.
std::uint64_t text_fingerprint(std::string_view text);

// What a save held back.
struct HeldBackFiles {
    // Those not held back as they are now by an earlier save, so each
    // outside change is told once.
    std::vector<std::filesystem::path> told;
    // The writes of a text other than the one last seen in the file: a
    // change of the application's own that the disk did not take.
    std::vector<std::filesystem::path> own_changes;
    // The removals held back of files the application had seen: its own
    // removal (or move away) of a file, which the disk did not take.
    std::vector<std::filesystem::path> removals;
    // Of `told`, the removals held back of files the application had not
    // seen there: another program's new file, or one it put back after a
    // read found it gone. Only what the user removed in the app is removed.
    std::vector<std::filesystem::path> appeared;
    // Every write and removal the save held back, told before or not.
    std::vector<std::filesystem::path> all;
};

class SeenFiles {
public:
    // `place`: as `FilePlace::through_link` where it was read.
    void saw(std::filesystem::path const& path, std::uint64_t fingerprint, std::uint64_t size,
             std::uint64_t place = 0);
    // What a load or a reload read. `gone`: files it found gone. And
    // `read_whole`: folders it read through, all of whose files are among
    // `files`: a file seen there before and not now was found gone. One
    // found gone and there later is new.
    void saw_loaded(std::span<LoadedFile const> files, std::span<std::filesystem::path const> gone = {},
                    std::span<std::filesystem::path const> read_whole = {});

    // Takes out of the plan each write below one of the folders over a file
    // that is no longer as it was seen (changed, replaced, removed, no
    // longer readable as text, or reached through other links), and each
    // removal there of a file not as it was seen or never seen at all. A
    // file never seen may be written when it is absent or reads as text. No
    // file is written or removed through a link the load does not follow.
    HeldBackFiles hold_back(root::TreeWritePlan& plan, std::span<std::filesystem::path const> folders);
    // Whether the last `hold_back` took anything out of its plan, told
    // before or not.
    bool held_any() const { return held_any_; }

    // Whether the file, which holds `bytes` now, holds what the application
    // last saw there. Safe to call from several threads while nothing else
    // changes this record.
    bool still_as_seen(std::filesystem::path const& path, std::string_view bytes) const;
    // Whether the application last saw a file there (not one it found gone,
    // removed or never saw).
    bool saw_file(std::filesystem::path const& path) const;

    // Whether the file, which holds `bytes` now (none: no file is there),
    // is as the last `hold_back` found it when it let the write of it go:
    // as last seen, or, for one never seen, as it looked then. Safe to call
    // from several threads while nothing else changes this record.
    bool still_as_planned(std::filesystem::path const& path, std::string_view const* bytes) const;

    // After an apply: what the plan wrote below the folders is what the
    // files hold, and what it removed is gone but for `not_removed`. After a
    // failed one either the old or the planned text may be there.
    void remember(root::TreeWritePlan const& plan, std::span<std::filesystem::path const> folders,
                  bool applied, std::span<std::filesystem::path const> not_removed = {});
    // The files a removal found changed at the moment it acted and left
    // alone, as `hold_back` tells them: each once while it stays as it is.
    HeldBackFiles kept_at_removal(std::span<std::filesystem::path const> kept);
    // The same for the writes the apply held back as they acted, which
    // leave the plan as `hold_back` takes them out: each of them is told as
    // `hold_back` would have told it.
    HeldBackFiles kept_at_write(root::TreeWritePlan& plan, std::span<std::filesystem::path const> kept);

private:
    struct Seen {
        std::uint64_t fingerprint = 0;
        std::uint64_t size = 0;
        // False for a file a failed apply may have made.
        bool existed = true;
        // After a failed apply, the text the plan tried to write.
        bool tried = false;
        std::uint64_t tried_fingerprint = 0;
        std::uint64_t tried_size = 0;
        // The count of whole reads when it was seen.
        std::uint64_t read = 0;
        // As `FilePlace::through_link` when it was seen.
        std::uint64_t place = 0;
    };
    // What a path holds now, as far as a save needs to know.
    struct Now {
        bool exists = false;
        bool text = false;
        std::uint64_t fingerprint = 0;
        std::uint64_t size = 0;
        FilePlace place;
        // Why the look could not tell, when it could not (an errno value).
        int error = 0;
        bool operator==(Now const&) const = default;
    };
    Now look(std::filesystem::path const& path, Seen const* seen) const;
    static bool same(Seen const& seen, Now const& now);
    // What `bytes` stand for as a look at the file would find them, the
    // file's place taken from the disk.
    Now now_of(std::filesystem::path const& path, std::string_view const* bytes) const;
    // The place a file written by the last `hold_back` has once written.
    std::uint64_t planned_place(std::uint64_t key) const;
    bool told(std::filesystem::path const& path, Now const& now);
    // What the application last saw in the file; none when it never saw
    // the file there, or last found it gone.
    Seen const* find(std::filesystem::path const& path) const;
    // Of a file new at a place a folder rename moved it to, its old place
    // that the app saw and that is gone now; none when there is none.
    std::optional<std::filesystem::path> moved_away(root::PlannedFile const& file) const;

    // Keyed by a fingerprint of the path: a large linked folder keeps one
    // small entry per file.
    std::unordered_map<std::uint64_t, Seen> files_;
    // Of the writes the last `hold_back` let go over files never seen, what
    // it found there: none, or a text the merge has read.
    std::unordered_map<std::uint64_t, Now> planned_unseen_;
    // What the held-back files held when they were last told.
    std::unordered_map<std::uint64_t, Now> told_;
    // Of each folder read whole, the count of whole reads at its last: a
    // file below it seen before then was not found by it.
    std::uint64_t reads_ = 0;
    std::vector<std::pair<std::filesystem::path, std::uint64_t>> folder_reads_;
    // The linked folders of the last `hold_back`, which places are taken below.
    std::vector<std::filesystem::path> folders_;
    bool held_any_ = false;
};

// The files whose writes or removals a save of the root held back, for the
// window to read again; each call takes what was noted since the last.
void note_held_back(std::filesystem::path const& root, HeldBackFiles files);
std::vector<std::filesystem::path> take_held_back(std::filesystem::path const& root);
// The files of `own_changes` noted since the last call: a tab that holds
// such a change has not been saved.
std::vector<std::filesystem::path> take_held_back_changes(std::filesystem::path const& root);
// The same for `removals`.
std::vector<std::filesystem::path> take_held_back_removals(std::filesystem::path const& root);

// What the last save of the root that planned its files held back, and how
// many such saves were noted: a file one save held back and a later one did
// not is written, or no longer needs writing.
struct HeldNow {
    std::uint64_t saves = 0;
    std::vector<std::filesystem::path> paths;
};
HeldNow held_back_now(std::filesystem::path const& root);

}  // namespace app::storage::coordinator
