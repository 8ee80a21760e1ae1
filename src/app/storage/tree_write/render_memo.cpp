#include "app/storage/tree_write/render_memo.h"

namespace app::storage::tree_write {

std::string const* RenderMemo::find(std::filesystem::path const& path, std::string_view name,
                                    RequestFileMeta const& meta,
                                    domain::request::RequestState const& stored) {
    auto it = last_.find(path.native());
    if (it == last_.end() || it->second.name != name || !(it->second.meta == meta) ||
        !(it->second.stored == stored))
        return nullptr;
    auto moved = current_.insert_or_assign(path.native(), std::move(it->second)).first;
    last_.erase(it);
    return &moved->second.bytes;
}

void RenderMemo::remember(std::filesystem::path const& path, std::string_view name,
                          RequestFileMeta const& meta, domain::request::RequestState const& stored,
                          std::string const& bytes) {
    current_.insert_or_assign(path.native(), Entry{std::string(name), meta, stored, bytes});
}

RenderMemo::CollectionOutput const* RenderMemo::find_collection(
    domain::collection::RequestCollection const& collection, std::int64_t order,
    std::filesystem::path const& folder) {
    auto it = last_collections_.find(collection.id);
    if (it == last_collections_.end() || it->second.order != order || it->second.folder != folder ||
        !(it->second.collection == collection))
        return nullptr;
    auto moved = current_collections_.insert_or_assign(collection.id, std::move(it->second)).first;
    last_collections_.erase(it);
    return &moved->second.output;
}

void RenderMemo::remember_collection(domain::collection::RequestCollection const& collection,
                                     std::int64_t order, std::filesystem::path const& folder,
                                     CollectionOutput output) {
    current_collections_.insert_or_assign(collection.id,
                                          CollectionEntry{collection, order, folder, std::move(output)});
}

RenderMemo::OverlayOutput const* RenderMemo::find_overlay(std::filesystem::path const& path) const {
    auto it = overlays_.find(path.native());
    return it == overlays_.end() ? nullptr : &it->second;
}

void RenderMemo::remember_overlay(std::filesystem::path const& path, OverlayOutput output) {
    overlays_.insert_or_assign(path.native(), std::move(output));
}

void RenderMemo::end_save() {
    last_collections_ = std::move(current_collections_);
    current_collections_ = {};
    last_ = std::move(current_);
    current_ = {};
    current_.reserve(last_.size());
}

}  // namespace app::storage::tree_write
