#include "app/storage/tree_read/unwritten_collections.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/unwritten_changes.h"
#include "app/storage/root/paths.h"

namespace app::storage::tree_read {

namespace fs = std::filesystem;

void restore_unwritten_collections(fs::path const& root, std::string_view workspace_id,
                                   LinkedOverlays const& overlays,
                                   std::vector<domain::collection::RequestCollection>& collections,
                                   LoadErrors& errors) {
    auto const dir = root::unwritten_dir(root, workspace_id);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::set<std::string> restored;
    std::string why;
    for (auto const& entry : fs::directory_iterator(dir, ec)) {
        auto const record = coordinator::read_unwritten_record(entry.path());
        if (!record) continue;
        auto it = std::ranges::find_if(collections, [&](auto const& c) {
            return c.id == record->collection_id && c.source_folder &&
                   c.source_folder->lexically_normal() == record->folder.lexically_normal();
        });
        if (it == collections.end() || it->unreachable) continue;
        // Another program's change since would be written over.
        if (coordinator::folder_digest(record->folder) != record->folder_digest) {
            record_io_error(errors, record->folder, kChangeNotPutBack);
            continue;
        }
        LoadErrors unread;
        auto kept = open_linked_collection({record->collection_id, entry.path().string(), it->order},
                                           overlays, unread);
        if (kept.unreachable || !unread.empty()) continue;
        kept.source_folder = it->source_folder;
        kept.order = it->order;
        *it = std::move(kept);
        restored.insert(record->collection_id);
        if (why.empty()) why = record->why;
    }
    if (!restored.empty()) coordinator::note_save_outcome(root, workspace_id, why, std::move(restored));
}

}  // namespace app::storage::tree_read
