// The profile tree writer: one `ProfileSnapshot` turned into the plan of every
// file of the profile under a data root (manifest, settings, workspace
// documents, the active workspace's collections, environments, globals,
// history, favourites and session, the overlays, the machine-local documents
// and the response references), with what the profile no longer uses planned
// for removal. It writes nothing itself.
#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "app/storage/root/plan.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/render_memo.h"

namespace app::storage::tree_write {

inline constexpr std::string_view kLegacyWorkspaceId = "legacy-default";
inline constexpr std::string_view kLegacyWorkspaceName = "Default";

// `known_workspace_ids`: the workspaces this process listed at load or
// created; only their folders can be pruned as deleted. `memo`, when given,
// is the writer's memory of the last save's request files; with `disk`, a
// remembered collection file that the disk still holds is left out of the
// plan (and kept by the pruning). `unloaded_paths`: what the loader could
// not read, which the pruning leaves.
// The workspace a save of the snapshot writes: the listed one the snapshot
// names, else the first listed, else the legacy default.
std::string saved_workspace_id(ProfileSnapshot const& snapshot);
std::string saved_workspace_id(std::span<WorkspaceSummary const> workspaces,
                               std::optional<std::string> const& active);

// The machine-local session document naming the active workspace, as a save
// writes it.
std::string local_session_text(std::string const& active_workspace_id);

// The machine-local UI document of the snapshot's layout (the window's size
// and place, the panels' sizes and which of them show), and its text as a
// save writes it.
domain::persistence::UiDocument ui_document(ProfileSnapshot const& snapshot);
std::string ui_document_text(ProfileSnapshot const& snapshot);

root::TreeWritePlan write_profile_tree(std::filesystem::path const& root, ProfileSnapshot const& snapshot,
                                       std::set<std::string> const& known_workspace_ids,
                                       RenderMemo* memo = nullptr, DiskState* disk = nullptr,
                                       std::set<std::filesystem::path> const* unloaded_paths = nullptr);

}  // namespace app::storage::tree_write
