#include "app/storage/tree_write/render_memo.h"

namespace app::storage::tree_write {

std::string const* RenderMemo::find(std::filesystem::path const& path, std::string_view name,
                                    RequestFileMeta const& meta,
                                    domain::request::RequestState const& stored) {
    Entries* from = scoped_ ? scope_last_ : &last_;
    if (!from) return nullptr;
    auto it = from->find(path.native());
    if (it == from->end() || it->second.name != name || !(it->second.meta == meta) ||
        !(it->second.stored == stored))
        return nullptr;
    auto& to = scoped_ ? scope_current_ : current_;
    auto moved = to.insert_or_assign(path.native(), std::move(it->second)).first;
    from->erase(it);
    return &moved->second.bytes;
}

void RenderMemo::remember(std::filesystem::path const& path, std::string_view name,
                          RequestFileMeta const& meta, domain::request::RequestState const& stored,
                          std::string const& bytes) {
    auto& to = scoped_ ? scope_current_ : current_;
    to.insert_or_assign(path.native(), Entry{std::string(name), meta, stored, bytes});
}

std::shared_ptr<RenderMemo::CollectionOutput const> RenderMemo::find_collection(
    domain::collection::RequestCollection const& collection, std::int64_t order,
    std::filesystem::path const& folder) {
    auto it = last_collections_.find(collection.id);
    if (it == last_collections_.end() || it->second.order != order || it->second.folder != folder ||
        !(it->second.collection == collection))
        return nullptr;
    // Moved whole, with the request texts it was rendered from.
    auto moved = current_collections_.insert_or_assign(collection.id, std::move(it->second)).first;
    last_collections_.erase(it);
    return moved->second.output;
}

void RenderMemo::begin_collection(std::string_view collection_id) {
    scoped_ = true;
    scope_current_ = {};
    auto it = last_collections_.find(std::string(collection_id));
    scope_last_ = it == last_collections_.end() ? nullptr : &it->second.requests;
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

RenderMemo::OverlayOutput const* RenderMemo::find_overlay(std::filesystem::path const& path) const {
    auto it = overlays_.find(path.native());
    return it == overlays_.end() ? nullptr : &it->second;
}

void RenderMemo::remember_overlay(std::filesystem::path const& path, OverlayOutput output) {
    overlays_.insert_or_assign(path.native(), std::move(output));
}

void RenderMemo::end_save() {
    scoped_ = false;
    scope_last_ = nullptr;
    scope_current_ = {};
    last_collections_ = std::move(current_collections_);
    current_collections_ = {};
    last_ = std::move(current_);
    current_ = {};
    current_.reserve(last_.size());
}

}  // namespace app::storage::tree_write
