#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/own_writes.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/quiet_saves.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/coordinator/unchanged_files.h"
#include "app/storage/coordinator/unwritten_changes.h"
#include "app/storage/documents/manifest_guard.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/folder_moves.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_write/profile_tree.h"

namespace app::storage::coordinator {

namespace {

// What the writer remembers of the last save of one data root.
struct SaveMemory {
    tree_write::RenderMemo rendered;
    UnchangedFiles files;
    // What the application last read or wrote in the linked folders.
    SeenFiles seen;
    // The process that last swept the root and these linked folders for
    // temporary files that crashed writers left (a forked child starts over).
    pid_t swept_by = 0;
    std::set<std::filesystem::path> swept_folders;
    // By workspace: the last save applied in full, for the saves of the
    // same state that follow it.
    std::map<std::string, QuietSave> quiet;
    std::uint64_t saves = 0;
    // The collections last kept for a start as the disk refused them.
    KeptUnwritten unwritten;
};

// Once per process and folder: the first save of a root, and the first that
// writes a linked folder, remove what writers that no longer run left.
void sweep_temporary_files(SaveMemory& memory, std::filesystem::path const& root,
                           ProfileSnapshot const& snapshot) {
    if (memory.swept_by != ::getpid()) {
        memory.swept_by = ::getpid();
        memory.swept_folders.clear();
        root::remove_stale_temporary_files(root);
    }
    if (!snapshot.collections) return;
    for (auto const& c : *snapshot.collections) {
        if (!c.source_folder || c.unreachable) continue;
        if (memory.swept_folders.insert(c.source_folder->lexically_normal()).second)
            root::remove_stale_temporary_files(*c.source_folder);
    }
}

// The linked folders, whose request files the saves merge into.
std::vector<std::filesystem::path> merged_folders(ProfileSnapshot const& snapshot) {
    std::vector<std::filesystem::path> out;
    if (!snapshot.collections) return out;
    for (auto const& c : *snapshot.collections)
        if (c.source_folder && !c.unreachable) out.push_back(*c.source_folder);
    return out;
}

// What the loads since the last save read, for the saves to come.
std::vector<LoadedFile> see_loaded_files(SaveMemory& memory, std::filesystem::path const& root) {
    std::vector<std::filesystem::path> gone, read_whole;
    auto loaded = take_loaded_files(root, &gone, &read_whole);
    memory.seen.saw_loaded(loaded, gone, read_whole);
    return loaded;
}

// Writes one file unless it already holds the text; a failed write makes
// the memory of what the disk holds forget everything.
platform::Result<void> write_unless_held(SaveMemory& memory, std::filesystem::path const& file,
                                         std::string text) {
    if (memory.files.holds(file, text)) return {};
    root::TreeWritePlan plan;
    plan.write(file, std::move(text));
    if (auto applied = root::apply_tree_writes(plan); !applied) {
        memory.files.forget();
        memory.quiet.clear();
        return platform::fail(std::move(applied).error().message);
    }
    memory.files.remember(std::move(plan));
    return {};
}

// A save of the state the disk already holds only names its workspace as
// the active one, if another save named a different one since.
platform::Result<void> name_active_workspace(SaveMemory& memory, std::filesystem::path const& root,
                                             std::string const& active) {
    return write_unless_held(memory, root::local_session_file(root), tree_write::local_session_text(active));
}

void remember_quiet_save(SaveMemory& memory, std::string const& workspace, QuietSave save) {
    save.used = ++memory.saves;
    memory.quiet.insert_or_assign(workspace, std::move(save));
    if (memory.quiet.size() <= kQuietWorkspaces) return;
    auto oldest = memory.quiet.begin();
    for (auto it = memory.quiet.begin(); it != memory.quiet.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
    memory.quiet.erase(oldest);
}

bool quiet_save_holds(QuietSave const& last, ProfileSnapshot const& snapshot, TextDigest const& inputs,
                      std::optional<InputStamp> const& layout, std::set<std::string> const& known,
                      std::set<std::filesystem::path> const& unloaded) {
    return last.inputs == inputs && last.layout == layout && last.known_workspace_ids == known &&
           last.unloaded_paths == unloaded && holds_saved_state(last.state, snapshot);
}

// A save after one applied in full whose state differs in the layout alone.
bool layout_save_holds(QuietSave const& last, ProfileSnapshot const& snapshot,
                       std::set<std::string> const& known, std::set<std::filesystem::path> const& unloaded) {
    return last.known_workspace_ids == known && last.unloaded_paths == unloaded &&
           tree_write::ui_document(last.state.snapshot) != tree_write::ui_document(snapshot) &&
           holds_saved_state_but_layout(last.state, snapshot);
}

// Writes the layout file, and the active workspace's name if another save
// named a different one since, and looks at no other file.
platform::Result<void> save_layout_alone(SaveMemory& memory, QuietSave& last,
                                         std::filesystem::path const& root, ProfileSnapshot const& snapshot,
                                         std::string const& active) {
    see_loaded_files(memory, root);
    if (auto written = write_unless_held(memory, root::ui_file(root), tree_write::ui_document_text(snapshot));
        !written)
        return written;
    last.layout = stamp_layout_file(root);
    if (auto named = name_active_workspace(memory, root, active); !named) return named;
    last.state = keep_saved_state(snapshot);
    last.used = ++memory.saves;
    return {};
}

// "Kept 2 files that another program changed during the save: api/f/a.yml,
// api/f/b.yml", naming at most three, each from its linked folder on; the
// `one` and `many` texts say what happened to them.
std::string kept_files_notice(std::vector<std::filesystem::path> const& kept,
                              std::span<std::filesystem::path const> folders,
                              std::string_view one = kKeptFileNotice,
                              std::string_view many = kKeptFilesNotice, std::string_view lead = "Kept ") {
    constexpr std::size_t kNamed = 3;
    std::string out =
        std::string(lead) + std::to_string(kept.size()) + std::string(kept.size() == 1 ? one : many);
    for (std::size_t i = 0; i < kept.size() && i < kNamed; ++i) {
        auto shown = kept[i];
        for (auto const& folder : folders)
            if (below_any_folder(kept[i].native(), std::span(&folder, 1)))
                shown = kept[i].lexically_relative(folder.parent_path());
        out += i == 0 ? " " : ", ";
        out += shown.string();
    }
    if (kept.size() > kNamed) out += " and " + std::to_string(kept.size() - kNamed) + " more";
    return out;
}

// The collections whose files the plan was to write or remove: the linked
// ones by their folders, and every one kept in the profile when it reached
// the workspace's collection copies.
std::set<std::string> collections_of_plan(root::TreeWritePlan const& plan, ProfileSnapshot const& snapshot,
                                          std::filesystem::path const& copies) {
    std::vector<std::string_view> paths;
    for (auto const& [path, file] : plan.writes) paths.push_back(path.native());
    for (auto const& path : plan.removals) paths.push_back(path.native());
    auto reaches = [&](std::filesystem::path const& folder) {
        return std::ranges::any_of(
            paths, [&](std::string_view p) { return below_any_folder(p, std::span(&folder, 1)); });
    };
    std::set<std::string> out;
    if (!snapshot.collections) return out;
    bool const copies_reached = reaches(copies);
    for (auto const& c : *snapshot.collections)
        if (c.source_folder ? !c.unreachable && reaches(*c.source_folder) : copies_reached) out.insert(c.id);
    return out;
}

// What of the failed plan's writes and removals the disk does not hold: a
// file without its planned bytes, a removed one still there. A staged file
// in place holds the new values beside the old.
std::vector<std::filesystem::path> left_as_they_were(root::TreeWritePlan const& plan) {
    std::vector<std::filesystem::path> out;
    for (auto const& [path, file] : plan.writes) {
        auto const on_disk = root::read_profile_file(path);
        auto const staged = plan.staged.find(path);
        if (!on_disk ||
            (*on_disk != file.bytes && (staged == plan.staged.end() || *on_disk != staged->second.bytes)))
            out.push_back(path);
    }
    for (auto const& path : plan.removals) {
        std::error_code ec;
        if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
            out.push_back(path);
    }
    return out;
}

struct SaveMemories {
    std::mutex save_memories_mutex;  // held for a whole save
    std::map<std::filesystem::path, SaveMemory> by_root;
};

SaveMemories& memories() {
    static auto* state = new SaveMemories();
    return *state;
}

}  // namespace

namespace {

// `refused` and `unwritten`: the collections a failed apply was to change,
// and the files it left as they were.
platform::Result<void> save_guarded_profile(SaveMemory& memory, std::filesystem::path const& root,
                                            ProfileSnapshot const& snapshot, std::set<std::string>& refused,
                                            std::optional<std::vector<std::filesystem::path>>& unwritten) {
    sweep_temporary_files(memory, root, snapshot);
    auto const active = tree_write::saved_workspace_id(snapshot);
    auto const known = known_workspaces(root);
    auto const unloaded = unloaded_paths(root);
    if (auto last = memory.quiet.find(active);
        last != memory.quiet.end() && layout_save_holds(last->second, snapshot, known, unloaded))
        return save_layout_alone(memory, last->second, root, snapshot, active);
    // Taken before anything is read: what changes from now on, but for this
    // save's own writes, shows in the next save's stamp.
    auto inputs = stamp_save_inputs(root, snapshot);
    auto layout = stamp_layout_file(root);
    std::error_code ec;
    bool const new_profile = !std::filesystem::is_directory(root::profile_dir(root), ec);
    if (auto last = memory.quiet.find(active);
        last != memory.quiet.end() &&
        quiet_save_holds(last->second, snapshot, stamp_digest(inputs), layout, known, unloaded)) {
        see_loaded_files(memory, root);
        if (auto named = name_active_workspace(memory, root, active); !named) return named;
        // Kept as saved now, so the next save of it finds the same list.
        last->second.state = keep_saved_state(snapshot);
        last->second.used = ++memory.saves;
        return {};
    }
    memory.quiet.erase(active);
    // A folder rename an earlier save could not take back or finish is
    // settled before this one plans over the folders it left.
    if (auto settled = root::settle_unfinished_moves(root, true); !settled.notice.empty())
        note_save_kept(root, std::move(settled.notice));
    memory.files.add_loaded(see_loaded_files(memory, root));
    auto plan =
        tree_write::write_profile_tree(root, snapshot, known, &memory.rendered, &memory.files, &unloaded);
    // What another program changed since it was read is read again before
    // anything is written over it.
    auto const linked = merged_folders(snapshot);
    auto held = memory.seen.hold_back(plan, linked);
    // What came back or appeared since the app last read it is the other
    // program's, whatever the save would have removed.
    std::string kept_notice;
    if (!held.appeared.empty())
        kept_notice =
            kept_files_notice(held.appeared, linked, kKeptAppearedFileNotice, kKeptAppearedFilesNotice);
    bool whole = !memory.seen.held_any();
    // Another program may write there while this save runs: each removal
    // looks again at the moment it acts.
    plan.shared_folders = linked;
    plan.still_as_read = [&seen = memory.seen](std::filesystem::path const& path, std::string_view bytes) {
        return seen.still_as_seen(path, bytes);
    };
    // And so does each write there, just before it replaces its file.
    plan.still_as_planned = [&seen = memory.seen](std::filesystem::path const& path,
                                                  std::string_view const* bytes) {
        return seen.still_as_planned(path, bytes);
    };
    // What the loads read serves this save alone.
    memory.files.drop_loaded();
    memory.files.drop_unchanged(plan);
    UnchangedFiles::drop_same_documents(plan);
    auto const journal_file = root::removal_journal_file(root);
    auto journal = root::journal_for_save(root, plan);
    // Written once the overlays that hold both saves' values are in place:
    // a copy it ranks newest may already be on disk (a name that came back
    // with its old bytes), and its values must be there when it wins.
    bool moves_recorded = false;
    auto write_journal = [&]() -> root::IoResult<void> {
        // What a folder rename makes and leaves, for a start after a kill to
        // finish it or take it back.
        auto const moves = root::move_record_of(plan, root::folders_made_by(plan));
        if (!moves.empty()) {
            if (auto recorded = root::record_moves(root, moves); !recorded) return recorded;
            moves_recorded = true;
        }
        if (journal.empty()) {
            // One whose every entry is gone.
            (void)::unlink(journal_file.c_str());
            return {};
        }
        auto listed = root::write_managed_file(journal_file, root::removal_journal_text(journal, root),
                                               root::FileAccess::owner_only);
        if (!listed)
            return root::io_fail(listed.error().kind, journal_file.string() + ": " + listed.error().message);
        return {};
    };
    root::TreeApplyReport report;
    auto applied = root::apply_tree_writes(plan, write_journal, &report);
    plan.still_as_read = nullptr;
    plan.still_as_planned = nullptr;
    // Held back as they acted: as if held back when planned.
    if (!report.held.empty()) {
        whole = false;
        auto const kept = memory.seen.kept_at_write(plan, report.held);
        auto add = [](std::vector<std::filesystem::path>& to,
                      std::vector<std::filesystem::path> const& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        add(held.told, kept.told);
        add(held.own_changes, kept.own_changes);
        add(held.all, kept.all);
    }
    // What this save wrote is this process's own from now on.
    std::vector<std::string> ids;
    for (auto const& w : snapshot.workspaces) ids.push_back(w.id);
    if (ids.empty()) ids.emplace_back(tree_write::kLegacyWorkspaceId);
    note_known_workspaces(root, ids);
    auto not_removed = report.kept;
    not_removed.insert(not_removed.end(), report.left.begin(), report.left.end());
    memory.seen.remember(plan, linked, applied.has_value(), not_removed);
    if (!report.kept.empty()) {
        whole = false;
        auto kept = memory.seen.kept_at_removal(report.kept);
        held.told.insert(held.told.end(), kept.told.begin(), kept.told.end());
        held.all.insert(held.all.end(), kept.all.begin(), kept.all.end());
        kept_notice += (kept_notice.empty() ? "" : "; ") + kept_files_notice(report.kept, linked);
    }
    if (!report.taken_back.empty()) {
        whole = false;
        // Told for the window to read again; nothing of the user's waits.
        auto const told = memory.seen.kept_at_removal(report.taken_back).told;
        held.told.insert(held.told.end(), told.begin(), told.end());
        kept_notice += (kept_notice.empty() ? "" : "; ") +
                       kept_files_notice(report.taken_back, linked, kTakenBackFileNotice,
                                         kTakenBackFilesNotice, "Took back ");
    }
    // One note per save, of all it held back whether before or as it acted.
    note_held_back(root, std::move(held));
    // Taken back or finished whole: nothing is left for a start to settle.
    if (moves_recorded && !report.moves_unsettled) root::strike_moves(root);
    if (!kept_notice.empty()) note_save_kept(root, std::move(kept_notice));
    if (!applied) {
        memory.files.forget();
        memory.quiet.clear();
        refused = collections_of_plan(plan, snapshot, root::collections_dir(root, active));
        unwritten = left_as_they_were(plan);
        auto message = std::move(applied).error().message;
        if (moves_recorded) message += kRenameTakenBack;
        return platform::fail(std::move(message));
    }
    if (!journal.empty()) {
        // Leftovers of saves of other workspaces stay explained until one of
        // those is saved.
        auto rest = root::journal_after_save(std::move(journal), root, root::workspace_dir(root, active));
        if (rest.empty())
            (void)::unlink(journal_file.c_str());
        else
            (void)root::write_managed_file(journal_file, root::removal_journal_text(rest, root),
                                           root::FileAccess::owner_only);
    }
    // A save of this state again may skip everything while nothing but
    // this save's own writes changed what it read.
    // A profile this save made has nothing stamped to bring up to date.
    if (new_profile)
        inputs = stamp_save_inputs(root, snapshot);
    else
        restamp_planned_files(inputs, plan);
    // One that held a write back is planned again, and holds it back again,
    // until the file is read anew.
    if (whole)
        remember_quiet_save(memory, active,
                            {keep_saved_state(snapshot), known_workspaces(root), unloaded,
                             stamp_digest(inputs), stamp_layout_file(root)});
    else
        note_save_partial(root);
    memory.files.remember(std::move(plan), linked);
    return {};
}

}  // namespace

platform::Result<void> save_profile(std::filesystem::path const& root, ProfileSnapshot const& snapshot) {
    auto& all = memories();
    std::lock_guard lock(all.save_memories_mutex);
    // Nothing at all is written over a newer build's profile.
    if (auto guard = documents::guard_manifest_for_save(root); !guard) return guard;
    std::set<std::string> refused;
    std::optional<std::vector<std::filesystem::path>> unwritten;
    auto& memory = all.by_root[path_key(root)];
    auto saved = save_guarded_profile(memory, root, snapshot, refused, unwritten);
    auto const workspace = tree_write::saved_workspace_id(snapshot);
    // Kept for a later start, which puts it back unless the folder changed.
    if (saved)
        forget_unwritten(root, workspace, std::nullopt, &memory.unwritten);
    else
        keep_unwritten(root, workspace, snapshot, refused, saved.error().message, memory.unwritten);
    note_save_outcome(root, workspace,
                      saved ? std::nullopt : std::optional<std::string>(saved.error().message),
                      std::move(refused), std::move(unwritten));
    return saved;
}

bool with_seen_files(std::filesystem::path const& root, std::function<bool(SeenFiles const&)> const& look) {
    auto& all = memories();
    std::lock_guard lock(all.save_memories_mutex);
    auto& memory = all.by_root[path_key(root)];
    // As the next save takes them first.
    memory.files.add_loaded(see_loaded_files(memory, root));
    return look(memory.seen);
}

WriterActions profile_writer_actions() {
    WriterActions actions;
    actions.save = save_profile;
    actions.write_file = [](std::filesystem::path const& path, std::string_view bytes,
                            root::FileAccess access) -> platform::Result<void> {
        if (auto written = root::write_managed_file(path, bytes, access); !written)
            return platform::fail(std::move(written).error().message);
        return {};
    };
    return actions;
}

}  // namespace app::storage::coordinator
