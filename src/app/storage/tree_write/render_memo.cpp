/*
 * Gives a save back the texts an earlier save rendered, provided the inputs still compare equal.
 * Request texts and collections move through generations: a hit moves the entry from the last or
 * retained map into the current one, and end_save turns the current map into the last. For a
 * collection, find_collection comes first; after a miss, begin_collection opens a scope, find and
 * remember fill it, and remember_collection closes it.
 */
#include "app/storage/tree_write/render_memo.h"

#include <algorithm>

namespace app::storage::tree_write {

std::string const* RenderMemo::find(std::filesystem::path const& path, std::string_view name,
                                    RequestFileMeta const& meta,
                                    domain::request::RequestState const& stored) {
    Entries* from = scoped_ ? scope_last_ : &last_;
    // Null when the collection being rendered has no previous entry, so its requests all miss.
    if (!from) return nullptr;
    auto it = from->find(path.native());
    // The retained texts serve only files outside a collection; a scoped lookup stays within that
    // collection's own previous entry.
    if (it == from->end() && !scoped_) {
        from = &retained_;
        it = from->find(path.native());
    }
    if (it == from->end() || it->second.name != name || !(it->second.meta == meta) ||
        !(it->second.stored == stored))
        return nullptr;
    auto& to = scoped_ ? scope_current_ : current_;
    // The returned pointer reaches into the current map, so a later remember for the same path
    // overwrites the text behind it.
    auto moved = to.insert_or_assign(path.native(), std::move(it->second)).first;
    from->erase(it);
    return &moved->second.bytes;
}

void RenderMemo::remember(std::filesystem::path const& path, std::string_view name,
                          RequestFileMeta const& meta, domain::request::RequestState stored,
                          std::string const& bytes) {
    auto& to = scoped_ ? scope_current_ : current_;
    to.insert_or_assign(path.native(), Entry{std::string(name), meta, std::move(stored), bytes});
}

std::shared_ptr<RenderMemo::CollectionOutput const> RenderMemo::find_collection(
    domain::collection::RequestCollection const& collection, std::int64_t order,
    std::filesystem::path const& folder) {
    // A mismatch leaves the entry in place, so begin_collection can still offer its request texts:
    // with one of 50 requests edited, the other 49 can still be found.
    auto* previous = previous_collection(collection.id);
    if (!previous || previous->order != order || previous->folder != folder ||
        !(previous->collection == collection))
        return nullptr;
    // Moved whole, with the request texts it was rendered from.
    auto moved = current_collections_.insert_or_assign(collection.id, std::move(*previous)).first;
    last_collections_.erase(collection.id);
    retained_collections_.erase(collection.id);
    return moved->second.output;
}

RenderMemo::CollectionEntry* RenderMemo::previous_collection(std::string const& id) {
    if (auto it = last_collections_.find(id); it != last_collections_.end()) return &it->second;
    if (auto it = retained_collections_.find(id); it != retained_collections_.end()) return &it->second;
    return nullptr;
}

void RenderMemo::begin_collection(std::string_view collection_id) {
    scoped_ = true;
    scope_current_ = {};
    auto* previous = previous_collection(std::string(collection_id));
    // Points into an entry of the last or retained map, which must stay there until the scope
    // closes.
    scope_last_ = previous ? &previous->requests : nullptr;
}

void RenderMemo::remember_collection(domain::collection::RequestCollection const& collection,
                                     std::int64_t order, std::filesystem::path const& folder,
                                     CollectionOutput output) {
    CollectionEntry entry{collection, order, folder,
                          std::make_shared<CollectionOutput const>(std::move(output)),
                          std::move(scope_current_)};
    scoped_ = false;
    scope_last_ = nullptr;
    scope_current_ = {};
    current_collections_.insert_or_assign(collection.id, std::move(entry));
}

// end_save does not rotate the overlays, so an entry lasts until its path is remembered again.
RenderMemo::OverlayOutput const* RenderMemo::find_overlay(std::filesystem::path const& path) const {
    auto it = overlays_.find(path.native());
    return it == overlays_.end() ? nullptr : &it->second;
}

void RenderMemo::remember_overlay(std::filesystem::path const& path, OverlayOutput output) {
    overlays_.insert_or_assign(path.native(), std::move(output));
}

void RenderMemo::end_save() {
    linked_.end_save();
    // A scope still open here is discarded, because its pointer must not outlive the map changes
    // below.
    scoped_ = false;
    scope_last_ = nullptr;
    scope_current_ = {};
    ++saves_;
    std::size_t kept = 0;
    for (auto& [id, entry] : current_collections_) {
        entry.used_in = saves_;
        // The extra one gives a collection without requests a weight too.
        kept += entry.requests.size() + 1;
        retained_collections_.erase(id);
    }
    for (auto& [id, entry] : last_collections_) retained_collections_.insert_or_assign(id, std::move(entry));
    std::size_t retained = 0;
    for (auto const& [id, entry] : retained_collections_) retained += entry.requests.size() + 1;
    // With kept at 301 the limit is 20,000: entries weighing 12,000, 9,000 and 4,000, oldest
    // first, total 25,000, so dropping the first leaves 13,000 and the loop stops.
    while (retained > std::max(kept, kRetainedRenderFloor) && !retained_collections_.empty()) {
        auto oldest = retained_collections_.begin();
        for (auto it = retained_collections_.begin(); it != retained_collections_.end(); ++it)
            if (it->second.used_in < oldest->second.used_in) oldest = it;
        retained -= oldest->second.requests.size() + 1;
        retained_collections_.erase(oldest);
    }
    last_collections_ = std::move(current_collections_);
    current_collections_ = {};

    rotate_rendered(last_, current_, retained_);
}

}  // namespace app::storage::tree_write
