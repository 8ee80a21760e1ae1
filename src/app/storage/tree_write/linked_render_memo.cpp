/*
 * Tells a save which linked request files need no new rendering, because both their inputs and
 * their bytes on disk match what was remembered. Lookups search last_ and retained_; a hit in find
 * or a call to remember puts the path's entry into current_. end_save rotates the three maps, so
 * it belongs after the save's last lookup.
 */
#include "app/storage/tree_write/render_memo.h"

namespace app::storage::tree_write {

LinkedRenderMemo::InputDigest LinkedRenderMemo::digest_of(domain::request::RequestState const& stored) {
    // The compact form holds every field of the request.
    return platform::crypto::sha256(domain::request::request_compact_json(stored));
}

// The iterator may be the end of retained_, so it must be compared with the end of the map
// returned beside it.
std::pair<LinkedRenderMemo::Entries*, LinkedRenderMemo::Entries::iterator> LinkedRenderMemo::entry_of(
    std::filesystem::path const& path) {
    if (auto it = last_.find(path.native()); it != last_.end()) return {&last_, it};
    return {&retained_, retained_.find(path.native())};
}

bool LinkedRenderMemo::find(std::filesystem::path const& path, std::string_view name,
                            std::optional<std::int64_t> seq, domain::auth::AuthState const& inherited,
                            InputDigest const& stored, DiskState const& disk) {
    auto [from, it] = entry_of(path);
    if (it == from->end()) return false;
    auto const& e = it->second;
    if (!same(e, name, seq, inherited, stored) || !disk.holds_digest(path, e.size, e.bytes)) return false;
    // The node itself moves: no key or entry is copied.
    auto node = from->extract(it);
    // When current_ already has the path, insert hands the node back, and its value replaces the
    // one there.
    if (auto placed = current_.insert(std::move(node)); !placed.inserted)
        placed.position->second = std::move(placed.node.mapped());
    return true;
}

// Compares the inputs only, without asking the disk or moving the entry, so true does not mean the
// file still holds the remembered bytes.
bool LinkedRenderMemo::same_inputs(std::filesystem::path const& path, std::string_view name,
                                   std::optional<std::int64_t> seq, domain::auth::AuthState const& inherited,
                                   InputDigest const& stored) const {
    for (auto const* entries : {&last_, &retained_})
        if (auto it = entries->find(path.native()); it != entries->end())
            return same(it->second, name, seq, inherited, stored);
    return false;
}

void LinkedRenderMemo::remember(std::filesystem::path const& path, std::string_view name,
                                std::optional<std::int64_t> seq,
                                std::shared_ptr<domain::auth::AuthState const> inherited,
                                InputDigest const& stored, std::size_t size,
                                platform::crypto::Sha256Digest const& bytes) {
    current_.insert_or_assign(path.native(),
                              Entry{std::string(name), seq, std::move(inherited), stored, size, bytes});
}

void LinkedRenderMemo::end_save() { rotate_rendered(last_, current_, retained_); }

}  // namespace app::storage::tree_write
