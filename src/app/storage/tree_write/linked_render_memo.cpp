#include "app/storage/tree_write/render_memo.h"

namespace app::storage::tree_write {

bool LinkedRenderMemo::find(std::filesystem::path const& path, std::string_view name,
                            std::optional<std::int64_t> seq, domain::auth::AuthState const& inherited,
                            domain::request::RequestState const& stored, DiskState const& disk) {
    auto* from = &last_;
    auto it = from->find(path.native());
    if (it == from->end()) {
        from = &retained_;
        it = from->find(path.native());
    }
    if (it == from->end()) return false;
    auto const& e = it->second;
    if (e.name != name || e.seq != seq || !(*e.inherited == inherited) || !(e.stored == stored) ||
        !disk.holds(path, e.bytes))
        return false;
    // The node itself moves: no key or entry is copied.
    auto node = from->extract(it);
    if (auto placed = current_.insert(std::move(node)); !placed.inserted)
        placed.position->second = std::move(placed.node.mapped());
    return true;
}

void LinkedRenderMemo::remember(std::filesystem::path const& path, std::string_view name,
                                std::optional<std::int64_t> seq,
                                std::shared_ptr<domain::auth::AuthState const> inherited,
                                domain::request::RequestState const& stored, std::string const& bytes) {
    current_.insert_or_assign(path.native(),
                              Entry{std::string(name), seq, std::move(inherited), stored, bytes});
}

void LinkedRenderMemo::end_save() { rotate_rendered(last_, current_, retained_); }

}  // namespace app::storage::tree_write
