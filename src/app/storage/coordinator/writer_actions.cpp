#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/coordinator/unchanged_files.h"
#include "app/storage/documents/manifest_guard.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_write/profile_tree.h"

namespace app::storage::coordinator {

namespace {

// What the writer remembers of the last save of one data root.
struct SaveMemory {
    tree_write::RenderMemo rendered;
    UnchangedFiles files;
    // The process that last swept the root and these linked folders for
    // temporary files that crashed writers left (a forked child starts over).
    pid_t swept_by = 0;
    std::set<std::filesystem::path> swept_folders;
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

struct SaveMemories {
    std::mutex save_memories_mutex;  // held for a whole save
    std::map<std::filesystem::path, SaveMemory> by_root;
};

SaveMemories& memories() {
    static auto* state = new SaveMemories();
    return *state;
}

}  // namespace

platform::Result<void> save_profile(std::filesystem::path const& root, ProfileSnapshot const& snapshot) {
    auto& all = memories();
    std::lock_guard lock(all.save_memories_mutex);
    // Nothing at all is written over a newer build's profile.
    if (auto guard = documents::guard_manifest_for_save(root); !guard) return guard;
    auto& memory = all.by_root[path_key(root)];
    memory.files.add_loaded(take_loaded_files(root));
    sweep_temporary_files(memory, root, snapshot);
    auto const unloaded = unloaded_paths(root);
    auto plan = tree_write::write_profile_tree(root, snapshot, known_workspaces(root), &memory.rendered,
                                               &memory.files, &unloaded);
    // What the loads read serves this save alone.
    memory.files.drop_loaded();
    memory.files.drop_unchanged(plan);
    auto const journal = root::removal_journal_file(root);
    if (!plan.removals.empty()) {
        auto listed = root::write_managed_file(journal, root::removal_journal_text(plan.removals),
                                               root::FileAccess::owner_only);
        if (!listed) return platform::fail(journal.string() + ": " + listed.error().message);
    }
    auto applied = root::apply_tree_writes(plan);
    if (applied) {
        (void)::unlink(journal.c_str());
        memory.files.remember(std::move(plan), merged_folders(snapshot));
    } else {
        memory.files.forget();
    }
    // What this save wrote is this process's own from now on.
    std::vector<std::string> ids;
    for (auto const& w : snapshot.workspaces) ids.push_back(w.id);
    if (ids.empty()) ids.emplace_back(tree_write::kLegacyWorkspaceId);
    note_known_workspaces(root, ids);
    if (!applied) return platform::fail(std::move(applied).error().message);
    return {};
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
