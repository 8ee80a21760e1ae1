/*
 * Spreads a newly obtained token in a fixed order: the holder's tab first, then the collections,
 * the open and closed tabs, history and favourites. The takers are built once, after the tab has
 * settled which saved request is meant, and decide every later write. Collections and entries are
 * asked through read-only access before a mutable one is taken, so untouched ones stay untouched.
 * Each step reports whether it changed something, and one save at the end covers them all.
 */
#include "app/oauth2/keep_token.h"

#include <utility>
#include <vector>

#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::oauth2 {

namespace {

using domain::auth::OAuth2Token;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;

// Walks depth first and stops at the first level or request that would take the token. An empty
// list takes nothing.
bool tree_takes(std::vector<CollectionItem> const& items, TokenTakers const& takers,
                std::string_view collection_id) {
    for (auto const& item : items) {
        if (auto const* folder = item.folder()) {
            if (folder->auth && takers.takes_level(*folder->auth, collection_id, folder->id)) return true;
            if (tree_takes(folder->children, takers, collection_id)) return true;
        } else if (takers.takes(item.request()->request, collection_id, item.request()->id)) {
            return true;
        }
    }
    return false;
}

// Visits the same places as tree_takes but never stops early, since several requests and folders
// can take the token. Keep the two walks alike, or a tree is reported as taking and then left
// unwritten.
void give_tree(std::vector<CollectionItem>& items, TokenTakers const& takers,
               std::string_view collection_id) {
    for (auto& item : items) {
        if (auto* folder = item.folder()) {
            if (folder->auth) takers.give_level(*folder->auth, collection_id, folder->id);
            give_tree(folder->children, takers, collection_id);
        } else if (auto* r = item.request(); takers.give(r->request, collection_id, r->id)) {
            r->refresh_derived();
        }
    }
}

bool collection_takes(RequestCollection const& c, TokenTakers const& takers) {
    // A folder that cannot be read takes no write.
    if (c.unreachable) return false;
    return (c.auth && takers.takes_level(*c.auth, c.id, std::nullopt)) || tree_takes(c.items, takers, c.id);
}

// A tab and the bases it compares its request and the saved one with: they
// move along with the saved request, so the token alone never reads as an
// edit made elsewhere.
bool give_tab(model::RequestTab& tab, TokenTakers const& takers, bool holder) {
    bool changed = false;
    std::optional<std::string_view> const collection_id = tab.collection_id;
    std::optional<std::string_view> const saved_id = tab.saved_request_id;
    // The holder's own request was already written directly, so here only its bases are left to
    // follow.
    if (!holder) changed = takers.give(tab.request, collection_id, saved_id);
    // The call stands left of ||, so it runs even when changed is already true; the other way
    // round, short-circuiting would skip the write.
    if (tab.saved_base) changed = takers.give(*tab.saved_base, collection_id, saved_id) || changed;
    if (tab.unconfirmed && tab.unconfirmed->disk_base)
        changed = takers.give(*tab.unconfirmed->disk_base, collection_id, saved_id) || changed;
    return changed;
}

bool give_entries(domain::collection::EntryList& entries, TokenTakers const& takers) {
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Asked before edit() hands out a mutable entry. Entries have no collection or request ids
        // to offer, hence the two empty ones.
        if (!takers.takes(entries[i].request, std::nullopt, std::nullopt)) continue;
        auto& entry = entries.edit(i);
        takers.give(entry.request, std::nullopt, std::nullopt);
        entry.refresh_derived();
        changed = true;
    }
    return changed;
}

}  // namespace

TokenTakers keep_obtained_token(VelmorApp& app, TokenHolder holder, OAuth2Token const& replaced,
                                OAuth2Token const& obtained) {
    bool changed = false;
    model::RequestTab* holder_tab = nullptr;
    if (holder.tab_id)
        for (auto& tab : app.tabs.tabs)
            if (tab.id == *holder.tab_id) holder_tab = &tab;
    if (holder_tab) {
        // Compared through a const view, so the mutable access happens only when the token really
        // differs.
        if (std::as_const(holder_tab->request).auth.oauth2->token != obtained) {
            holder_tab->request.auth.oauth2->token = obtained;
            changed = true;
        }
        // A caller that knows only the tab, as apply_oauth2_result does, gets the saved request
        // filled in from it. The holder is a by-value parameter, so the caller's copy stays as it
        // was.
        if (!holder.request_id && holder_tab->collection_id && holder_tab->saved_request_id) {
            holder.collection_id = holder_tab->collection_id;
            holder.request_id = holder_tab->saved_request_id;
        }
    }

    RequestCollection const* own = nullptr;
    if (holder.collection_id)
        for (auto const& c : app.profile.collection_list())
            if (c.id == *holder.collection_id) own = &c;
    // The tab's auth wins over the saved request's, as the tab may hold unsaved edits. By now it
    // already carries the obtained token. With neither at hand it stays default-constructed.
    domain::auth::AuthState used;
    if (holder_tab)
        used = holder_tab->request.auth;
    else if (auto const* saved = own && holder.request_id
                                     ? domain::collection::find_request(own->items, *holder.request_id)
                                     : nullptr)
        used = saved->request.auth;
    TokenTakers takers(own, holder.request_id, used, replaced, obtained);

    // Positions are collected from the read-only list first; the mutable list is requested only if
    // at least one collection takes the token.
    std::vector<std::size_t> taking;
    auto const& list = app.profile.collection_list();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (collection_takes(list[i], takers)) taking.push_back(i);
    if (!taking.empty()) {
        auto& collections = app.profile.collections_mut();
        for (auto i : taking) {
            auto& c = collections[i];
            if (c.auth) takers.give_level(*c.auth, c.id, std::nullopt);
            give_tree(c.items, takers, c.id);
        }
        changed = true;
    }

    // Comparing addresses marks the holder's tab. It was looked up among the open tabs only, so a
    // closed tab is never the holder.
    for (auto& tab : app.tabs.tabs) changed = give_tab(tab, takers, &tab == holder_tab) || changed;
    for (auto& tab : app.tabs.closed) changed = give_tab(tab, takers, false) || changed;
    changed = give_entries(app.profile.history, takers) || changed;
    changed = give_entries(app.profile.favorites, takers) || changed;
    if (changed) app.save();
    return takers;
}

}  // namespace app::oauth2
