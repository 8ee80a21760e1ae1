// `TreeWritePlan`: the files of one save before any is written, keyed by
// path (compared component by component), and the paths to remove; the last
// write or removal scheduled for a path wins. The writers fill it and
// `apply_tree_writes` carries it out.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/storage/root/io_error.h"

namespace app::storage::root {

// Who may read a written file: everyone the folder lets in, or only the
// user (0600 files, new folders 0700) for secrets and machine-local values.
enum class FileAccess { shared, owner_only };

// Whether a file holds what a save planned to write over: its bytes, or
// none when no file is there.
using StillAsPlanned =
    std::function<bool(std::filesystem::path const& target, std::string_view const* bytes)>;

struct PlannedFile {
    std::string bytes;
    FileAccess access = FileAccess::shared;
    // A collection or folder file: in place before the files of its folder,
    // so that none of those is ever on disk where a load cannot reach it.
    bool container = false;
    // As `ManagedWrite::may_arrive_with_folder`.
    bool may_arrive_with_folder = false;
    // As `ManagedWrite::moved_from`; empty for none. A file new at a place
    // a folder rename moved it to, written from what it held before.
    std::filesystem::path moved_from;
    // A file new at a moved place whose earlier places are all gone: those
    // places, the nearest first. One another program moved or removed
    // after the app saw it there is not made again.
    std::vector<std::filesystem::path> moved_sources;

    // New at its place because a folder moved: never written over a file
    // another program put there meanwhile.
    bool new_at_move() const { return !moved_from.empty() || !moved_sources.empty(); }

    friend bool operator==(PlannedFile const&, PlannedFile const&) = default;
};

// A collection or folder file, which stands for the folder that holds it.
bool is_container_file(std::filesystem::path const& path);

// The file's name within its folder as text, empty when the path has none.
std::string_view name_in_folder(std::filesystem::path const& path);
// The folder the path lies in, "." for a bare name.
std::filesystem::path folder_of(std::filesystem::path const& path);

struct TreeWritePlan {
    // std::filesystem::path orders and compares by component.
    std::map<std::filesystem::path, PlannedFile> writes;
    // In the order they were planned; changed only through `write` and
    // `remove`, which keep `removal_index` in step.
    std::vector<std::filesystem::path> removals;
    std::set<std::filesystem::path> removal_index;
    // Put in place before every other write and removal; the write of the
    // same path replaces each once all of them have succeeded. A save stages
    // the overlay files so that both saves' values of what it changes are on
    // disk until its other files are.
    std::map<std::filesystem::path, PlannedFile> staged;
    // Written only when every staged file could be: the plain files whose
    // owners' values the staged files hold both ways.
    std::set<std::filesystem::path> after_staged;
    // Each owner of overlay values (a request, folder, collection,
    // environment, entry or tab) with its plain file; filled only for a save
    // that keeps a journal (see `journal_for_save`).
    std::vector<std::pair<std::string, std::filesystem::path>> owners;
    // Run once every other write is in place; one that fails holds back the
    // writes of `after_checks` and every removal. A collection moved into a
    // folder of its own is read back here before its profile copy may go.
    std::vector<std::function<IoResult<void>()>> checks;
    // Written only once every other write succeeded and every check holds,
    // just before the removals: what makes a move count (the workspace
    // document that names the new folder), and the collection file of a
    // profile copy new on disk.
    std::set<std::filesystem::path> after_checks;
    // Folders this save makes for collections it moves: when the save
    // fails, the files it wrote there go again, so the folder is free for
    // the next try and no half copy is left beside the profile's.
    std::vector<std::filesystem::path> new_folders;
    // Files this save could not produce (text that is not UTF-8, which no
    // collection file can hold), each with why, naming its item: each keeps
    // what it holds, and the save fails with the first as a failed write
    // would, so that nothing is left out without a word.
    std::map<std::filesystem::path, std::string> refused;
    // Where a folder below `trash_scope` whose every file this save removes
    // may go whole, to be emptied after the save; empty for none.
    std::filesystem::path trash_folder;
    std::filesystem::path trash_scope;
    // Folders other programs write into too (the linked ones): a removal
    // below one takes the file only while it holds what the application
    // last read there, asked of `still_as_read` at the moment it acts
    // (see guarded_removal.h); another file stays. Called from a few
    // threads at once.
    std::vector<std::filesystem::path> shared_folders;
    std::function<bool(std::filesystem::path const&, std::string_view bytes)> still_as_read;
    // The same for each write there but a moved file's, asked just before
    // it replaces its file: one whose file is no longer as the plan saw it
    // is held back and leaves the file as it is (see `TreeApplyReport`).
    StillAsPlanned still_as_planned;
    // Folders of the shared folders that the removals may leave empty (a
    // folder renamed, moved or deleted in the app), the deepest first: each
    // goes once its removals have left it empty.
    std::vector<std::filesystem::path> emptied_folders;

    // Whether the path lies below one of `shared_folders`.
    bool in_shared_folder(std::filesystem::path const& path) const;

    void write(std::filesystem::path&& path, std::string bytes, FileAccess access = FileAccess::shared);
    void write(std::filesystem::path const& path, std::string bytes, FileAccess access = FileAccess::shared);
    void write(std::filesystem::path const& path, PlannedFile file);
    // As writing each in list order would, with shared files that may
    // arrive with their folder; quicker for a long list.
    void write_all(std::vector<std::pair<std::filesystem::path, std::string>>&& files);
    void write_container(std::filesystem::path const& path, std::string bytes);
    void remove(std::filesystem::path const& path);
    // As removing each in list order would; quicker for a long list.
    void remove_all(std::vector<std::filesystem::path> const& paths);
    // Takes any planned write of the path back and fails the save with the
    // path and `why`.
    void refuse(std::filesystem::path const& path, std::string why);
    // Only for a path that is also written.
    void stage(std::filesystem::path const& path, std::string bytes, FileAccess access = FileAccess::shared);
};

}  // namespace app::storage::root
