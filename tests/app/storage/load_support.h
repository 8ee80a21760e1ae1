// Shared pieces of the loader tests: hand-written profile documents under a
// temporary data root.
#pragma once

#include <cstdint>
#include <string>

#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "root_temp_dir.h"

namespace app::storage::load_testing {

using testing::put_file;
using testing::TempDir;

inline std::string header(std::string const& kind, int version = 1) {
    return R"("kind": ")" + kind + R"(", "schema_version": )" + std::to_string(version);
}

inline void put_manifest(std::filesystem::path const& root, std::string const& kind = "velmor-profile") {
    put_file(root::manifest_file(root),
             "{" + header(kind) + R"(, "profile_id": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})");
}

// "profile/workspaces/<folder>/workspace.json".
inline void put_workspace(std::filesystem::path const& root, std::string const& folder, std::string const& id,
                          std::int64_t order, int version = 1, std::string const& linked = "") {
    auto body = "{" + header("velmor-workspace", version) + R"(, "id": ")" + id + R"(", "name": "Name )" +
                id + R"(", "order": )" + std::to_string(order);
    if (!linked.empty()) body += R"(, "linked_collections": [)" + linked + "]";
    put_file(root::workspaces_dir(root) / folder / "workspace.json", body + "}");
}

inline void put_local_session(std::filesystem::path const& root, std::string const& active,
                              std::string const& kind = "velmor-local-session") {
    put_file(root::local_session_file(root),
             "{" + header(kind) + R"(, "active_workspace": ")" + active + R"("})");
}

// The snapshot a start-up hands to the application and its next save: the
// profile, then the active workspace's collections as a switch reads them.
inline ProfileSnapshot load_for_save(std::filesystem::path const& root, tree_read::LoadErrors& errors) {
    auto loaded = tree_read::load_profile(root);
    errors = loaded.errors;
    // A start with no active workspace on record opens the first one; a
    // profile that has none shows no collections.
    auto active = loaded.snapshot.active_workspace;
    if (!active && !loaded.snapshot.workspaces.empty()) active = loaded.snapshot.workspaces.front().id;
    if (!active) return std::move(loaded.snapshot);
    auto w = tree_read::load_workspace(root, *active);
    errors.insert(errors.end(), w.load_errors.begin(), w.load_errors.end());
    loaded.snapshot.collections = tree_read::share_collections(std::move(w.collections));
    return std::move(loaded.snapshot);
}

// A profile whose one workspace (w1, active) links the collection l1 to
// `folder`.
inline void put_linking_profile(std::filesystem::path const& root, std::filesystem::path const& folder) {
    put_manifest(root);
    put_workspace(root, "work--w1", "w1", 0, 1,
                  R"({"id": "l1", "path": ")" + folder.string() + R"(", "order": 1000})");
    put_local_session(root, "w1");
}

}  // namespace app::storage::load_testing
