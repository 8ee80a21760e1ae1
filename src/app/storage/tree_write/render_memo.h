// What the last save rendered for each profile-managed request file and
// each profile-managed collection, kept by the storage writer between saves
// so that what did not change reuses its texts instead of rendering the YAML
// again. The files on disk are still checked before anything is skipped.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/storage/root/plan.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/request_meta.h"
#include "domain/collection/model.h"
#include "domain/request/request_state.h"

namespace app::storage::tree_write {

// Whether a file on disk still holds exactly what the last save left there,
// known without reading it (the storage writer tracks its own writes).
class DiskState {
public:
    virtual ~DiskState() = default;
    virtual bool holds(std::filesystem::path const& path, std::string_view bytes) const = 0;
};

class RenderMemo {
public:
    // The text rendered last time from exactly these inputs.
    std::string const* find(std::filesystem::path const& path, std::string_view name,
                            RequestFileMeta const& meta, domain::request::RequestState const& stored);

    void remember(std::filesystem::path const& path, std::string_view name, RequestFileMeta const& meta,
                  domain::request::RequestState const& stored, std::string const& bytes);

    // Everything one profile-managed collection put into a save.
    struct CollectionOutput {
        std::vector<std::pair<std::filesystem::path, root::PlannedFile>> writes;
        // Shared with the saves that replay it.
        std::shared_ptr<SaveOverlays const> overlays;
    };

    // The output of the last save for exactly this collection at this
    // order and folder.
    std::shared_ptr<CollectionOutput const> find_collection(
        domain::collection::RequestCollection const& collection, std::int64_t order,
        std::filesystem::path const& folder);
    // Between these two, `find` and `remember` serve the request texts of
    // that collection, which then travel with the collection's entry.
    void begin_collection(std::string_view collection_id);
    void remember_collection(domain::collection::RequestCollection const& collection, std::int64_t order,
                             std::filesystem::path const& folder, CollectionOutput output);

    // An overlay file as the last save rendered it: the merged entries and
    // the file's text.
    struct OverlayOutput {
        FieldMap entries;
        std::string bytes;
        // What the entries were merged from besides the old file.
        std::string active_workspace;
        std::vector<std::string> collection_ids;
        OverlayAccumulator written;
    };
    OverlayOutput const* find_overlay(std::filesystem::path const& path) const;
    void remember_overlay(std::filesystem::path const& path, OverlayOutput output);

    // Keeps what this save used or rendered and forgets the rest.
    void end_save();

private:
    struct Entry {
        std::string name;
        RequestFileMeta meta;
        domain::request::RequestState stored;
        std::string bytes;
    };
    // Keyed by the path's native text: the writers build each path the same
    // way every save.
    using Entries = std::unordered_map<std::string, Entry>;

    struct CollectionEntry {
        domain::collection::RequestCollection collection;
        std::int64_t order = 0;
        std::filesystem::path folder;
        std::shared_ptr<CollectionOutput const> output;
        Entries requests;
        // The save that last used it.
        std::uint64_t used_in = 0;
    };
    // The last save's entry for `id`, else a retained one.
    CollectionEntry* previous_collection(std::string const& id);

    std::unordered_map<std::string, OverlayOutput> overlays_;
    std::unordered_map<std::string, CollectionEntry> last_collections_;
    std::unordered_map<std::string, CollectionEntry> current_collections_;
    // What saves of other workspaces left out, kept so that switching back
    // renders nothing again; the oldest go first once they outgrow both
    // the last save and a floor.
    std::unordered_map<std::string, CollectionEntry> retained_collections_;
    std::uint64_t saves_ = 0;

    // Files outside the collections (history, favourites).
    Entries last_;
    Entries current_;
    Entries retained_;
    // While one collection renders.
    bool scoped_ = false;
    Entries* scope_last_ = nullptr;
    Entries scope_current_;
};

}  // namespace app::storage::tree_write
