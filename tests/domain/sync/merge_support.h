// Builders for the sync merge tests: saved requests with a URL, a time
// stamp and optional secrets, folders and collections of them, and a
// readable outline of an item tree ("c1[r1 f1[r2]]") to compare trees by.
#pragma once

#include <string>
#include <vector>

#include "domain/collection/model.h"
#include "domain/sync/snapshot.h"

namespace domain::sync::testing {

using collection::CollectionFolder;
using collection::CollectionItem;
using collection::RequestCollection;
using collection::SavedRequest;

inline SavedRequest req(std::string id, std::string url, std::uint64_t at = 1000) {
    SavedRequest r;
    r.id = std::move(id);
    r.name = r.id;
    r.request.url = std::move(url);
    r.timestamp = at;
    return r;
}

inline SavedRequest with_token(SavedRequest r, std::string token) {
    r.request.auth.kind = auth::AuthKind::bearer;
    r.request.auth.token = std::move(token);
    return r;
}

inline CollectionItem folder(std::string id, std::vector<CollectionItem> children = {},
                             std::string name = "") {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = name.empty() ? f.id : std::move(name);
    f.children = std::move(children);
    return f;
}

inline RequestCollection coll(std::string id, std::vector<CollectionItem> items = {}, std::string name = "") {
    RequestCollection c;
    c.id = std::move(id);
    c.name = name.empty() ? c.id : std::move(name);
    c.items = std::move(items);
    return c;
}

inline void outline_items(std::vector<CollectionItem> const& items, std::string& out) {
    bool first = true;
    for (auto const& item : items) {
        if (!first) out += ' ';
        first = false;
        out += item.id();
        if (auto const* f = item.folder()) {
            out += '[';
            outline_items(f->children, out);
            out += ']';
        }
    }
}

// "c1[r1 f1[r2]] c2[]"
inline std::string outline(std::vector<RequestCollection> const& collections) {
    std::string out;
    for (auto const& c : collections) {
        if (!out.empty()) out += ' ';
        out += c.id + '[';
        outline_items(c.items, out);
        out += ']';
    }
    return out;
}

inline std::vector<std::string> ids(std::vector<SavedRequest> const& list) {
    std::vector<std::string> out;
    for (auto const& r : list) out.push_back(r.id);
    return out;
}

inline SavedRequest const* find(std::vector<CollectionItem> const& items, std::string const& id) {
    for (auto const& item : items) {
        if (auto const* r = item.request(); r && r->id == id) return r;
        if (auto const* f = item.folder())
            if (auto const* hit = find(f->children, id)) return hit;
    }
    return nullptr;
}

}  // namespace domain::sync::testing
