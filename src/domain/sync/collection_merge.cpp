// The three-way merge of a workspace's collections. Each side's trees are
// flattened into one index of items by id with their location (collection
// and parent folder), the items are merged one by one, what kept items need
// (a parent folder, a collection) is brought back, and the trees are rebuilt
// from the locations in the order of first appearance, this machine's first.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "domain/sync/merge.h"

namespace domain::sync {

namespace {

using collection::CollectionFolder;

// Where an item sits; without a `parent_id` it is at the root of its collection. It is compared
// apart from the item, so a move counts as a change of its own.
struct Location {
    std::string collection_id;
    std::optional<std::string> parent_id;

    bool operator==(Location const&) const = default;
};

// A folder is held without its children, so only its own fields compare.
struct TreeEntry {
    CollectionItem item;
    Location location;
};

struct TreeIndex {
    std::unordered_map<std::string, TreeEntry> entries;
    // Pre-order; an id that repeats is listed each time.
    std::vector<std::string> ids;
};

// Walks depth first and consumes `items`: each item is moved into the index, and its children are
// entered after it with its id as their parent.
void index_items(std::vector<CollectionItem>& items, Location const& at, TreeIndex& index) {
    for (auto& item : items) {
        std::vector<CollectionItem> children;
        bool const is_folder = item.is_folder();
        if (is_folder) {
            // Taken out before the folder itself is moved away, otherwise the children would go
            // along inside the entry and count in its comparison.
            children = std::move(item.folder()->children);
            item.folder()->children.clear();
        }
        // Copied while the item is still whole; it is needed after the move as the key and as the
        // children's parent.
        std::string id = item.id();
        index.ids.push_back(id);
        // For a repeated id the last visit wins, location included.
        index.entries.insert_or_assign(id, TreeEntry{std::move(item), at});
        if (is_folder) index_items(children, Location{at.collection_id, id}, index);
    }
}

// Moves the items out, leaving the collections as shells.
TreeIndex index_collections(std::vector<RequestCollection>& collections) {
    TreeIndex index;
    for (auto& c : collections) {
        auto items = std::move(c.items);
        c.items.clear();
        index_items(items, Location{c.id, std::nullopt}, index);
    }
    return index;
}

// Null when the id is absent; otherwise the pointer leads into the map and lasts as long as the
// entry does.
template <class T>
T const* find_entry(std::unordered_map<std::string, T> const& map, std::string const& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// The local value unless only the remote side changed it from the base.
template <class T>
bool remote_alone_changed(T const& local, T const& remote, T const* base) {
    // Without a base this is false, so the local value stands. With base A, local A and remote B
    // it is true; with local C and remote B both sides changed, and local wins.
    return base && !(local == remote) && !(remote == *base) && local == *base;
}

// Expects collections whose items were already taken out, so that equality sees only a
// collection's own fields. Local collections keep their order, and those only the remote has
// follow.
std::vector<RequestCollection> merge_shells(std::vector<RequestCollection> const& local,
                                            std::vector<RequestCollection> const& remote,
                                            std::vector<RequestCollection> const& base) {
    std::unordered_map<std::string, RequestCollection const*> base_by_id, remote_by_id;
    for (auto const& b : base) base_by_id[b.id] = &b;
    for (auto const& r : remote) remote_by_id[r.id] = &r;
    auto base_of = [&](std::string const& id) -> RequestCollection const* {
        auto it = base_by_id.find(id);
        return it == base_by_id.end() ? nullptr : it->second;
    };
    std::vector<RequestCollection> out;
    for (auto const& l : local) {
        auto const* b = base_of(l.id);
        auto it = remote_by_id.find(l.id);
        if (it != remote_by_id.end()) {
            auto const* r = it->second;
            // Erasing marks the collection as dealt with, which leaves the second loop only those
            // the local side lacks.
            remote_by_id.erase(it);
            out.push_back(remote_alone_changed(l, *r, b) ? *r : l);
        } else if (!b || !(*b == l)) {
            // Only the local side has it, and it is new or was edited since the base. One equal to
            // the base is dropped, as the remote side deleted it.
            out.push_back(l);
        }
    }
    for (auto const& r : remote) {
        auto it = remote_by_id.find(r.id);
        // Skips what the first loop matched. Of remote collections sharing an id, only the one the
        // map points to, the last, gets past.
        if (it == remote_by_id.end() || it->second != &r) continue;
        remote_by_id.erase(it);
        auto const* b = base_of(r.id);
        // Unchanged since the base and absent locally: it was deleted here.
        if (b && *b == r) continue;
        out.push_back(r);
    }
    return out;
}

// Location and content are decided separately, so a folder renamed here and moved there ends up
// with the local name in the remote place.
TreeEntry merge_entry(TreeEntry const& l, TreeEntry const& r, TreeEntry const* b) {
    Location location =
        remote_alone_changed(l.location, r.location, b ? &b->location : nullptr) ? r.location : l.location;
    // A folder on either side means one item is taken whole. The request merge below dereferences
    // both requests, so it may be reached only when neither is a folder.
    if (l.item.is_folder() || r.item.is_folder()) {
        bool const take_remote = remote_alone_changed(l.item, r.item, b ? &b->item : nullptr);
        return TreeEntry{take_remote ? r.item : l.item, std::move(location)};
    }
    SavedRequest const* base_request = b ? b->item.request() : nullptr;
    return TreeEntry{merge_request_versions(*l.item.request(), *r.item.request(), base_request),
                     std::move(location)};
}

// Rebuilds the nesting from the flat entries, grouping ids by parent once and then descending from
// a key. It keeps a reference to `merged`, which has to outlive it and stay unchanged. `rank` must
// know every merged id, as `at` throws otherwise.
class TreeBuilder {
public:
    TreeBuilder(std::unordered_map<std::string, TreeEntry> const& merged,
                std::unordered_map<std::string, std::size_t> const& rank)
        : merged_(merged) {
        std::vector<std::string> ids;
        ids.reserve(merged.size());
        for (auto const& [id, entry] : merged) ids.push_back(id);
        // The hash map yields ids in no useful order. Sorting before the grouping puts the
        // siblings in each group in rank order.
        std::sort(ids.begin(), ids.end(),
                  [&](auto const& a, auto const& b) { return rank.at(a) < rank.at(b); });
        for (auto const& id : ids) groups_[key_of(merged.at(id).location)].push_back(id);
        ranked_ = std::move(ids);
    }

    std::vector<CollectionItem> place_children(std::string const& key) {
        std::vector<CollectionItem> out;
        auto it = groups_.find(key);
        if (it == groups_.end()) return out;
        for (auto const& id : it->second)
            if (auto item = place_item(id)) out.push_back(std::move(*item));
        return out;
    }

    std::optional<CollectionItem> place_item(std::string const& id) {
        // Marked before the descent, so an id is placed once at most, and two folders inside each
        // other cannot recurse forever.
        if (!placed_.insert(id).second) return std::nullopt;
        auto it = merged_.find(id);
        if (it == merged_.end()) return std::nullopt;
        CollectionItem item = it->second.item;
        if (auto* folder = item.folder()) folder->children = place_children(folder_key(id));
        return item;
    }

    // The prefixes keep a collection and a folder with the same id apart in one map.
    static std::string root_key(std::string const& collection_id) { return "c\n" + collection_id; }
    static std::string folder_key(std::string const& folder_id) { return "f\n" + folder_id; }

    std::vector<std::string> const& ranked() const { return ranked_; }
    bool placed(std::string const& id) const { return placed_.contains(id); }

private:
    static std::string key_of(Location const& l) {
        // For a nested item the parent alone decides, so it follows its folder even when its own
        // collection id names another collection.
        return l.parent_id ? folder_key(*l.parent_id) : root_key(l.collection_id);
    }

    std::unordered_map<std::string, TreeEntry> const& merged_;
    std::unordered_map<std::string, std::vector<std::string>> groups_;
    std::unordered_set<std::string> placed_;
    std::vector<std::string> ranked_;
};

RequestCollection const* first_with_id(std::vector<RequestCollection> const& list, std::string const& id) {
    for (auto const& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

std::vector<RequestCollection> merge_collections_three_way(std::vector<RequestCollection> local,
                                                           std::vector<RequestCollection> remote,
                                                           std::vector<RequestCollection> base) {
    // The indexing must come before `merge_shells`, which relies on the collections having been
    // emptied.
    auto local_index = index_collections(local);
    auto remote_index = index_collections(remote);
    auto base_index = index_collections(base);
    auto collections = merge_shells(local, remote, base);

    // Rank: first visit over the local ids, then the remote ids.
    std::unordered_map<std::string, std::size_t> rank;
    std::vector<std::string> order;
    std::size_t counter = 0;
    for (auto const* ids : {&local_index.ids, &remote_index.ids}) {
        for (auto const& id : *ids) {
            // The first visit sets the rank: local a, b and remote b, c give a 0, b 1 and c 3. The
            // gap does no harm, as ranks are only compared.
            if (rank.emplace(id, counter).second) order.push_back(id);
            ++counter;
        }
    }

    std::unordered_map<std::string, TreeEntry> merged;
    for (auto const& id : order) {
        auto const* b = find_entry(base_index.entries, id);
        auto const* l = find_entry(local_index.entries, id);
        auto const* r = find_entry(remote_index.entries, id);
        if (l && r) {
            merged.insert_or_assign(id, merge_entry(*l, *r, b));
            continue;
        }
        // One of the two is set, because each id in `order` came from one of these indexes.
        auto const* x = l ? l : r;
        // The other side deleted it, and this side left it where and as it was.
        if (b && b->location == x->location && b->item == x->item) continue;
        // New on this side, or edited or moved since the base, which outweighs a deletion on the
        // other.
        merged.insert_or_assign(id, *x);
    }

    // Bring back the parent folders and collections that kept items need.
    std::vector<std::string> work;
    for (auto const& id : order)
        if (merged.contains(id)) work.push_back(id);
    // Goes by index because the list grows on the way. If an edited request sits in folder f
    // inside g, and both folders were dropped, the request brings back f, and f brings back g when
    // its turn comes.
    for (std::size_t i = 0; i < work.size(); ++i) {
        Location const location = merged.at(work[i]).location;
        if (location.parent_id && !merged.contains(*location.parent_id)) {
            auto const* from = find_entry(local_index.entries, *location.parent_id);
            if (!from) from = find_entry(remote_index.entries, *location.parent_id);
            if (from) {
                merged.insert_or_assign(*location.parent_id, *from);
                work.push_back(*location.parent_id);
            }
        }
        if (!first_with_id(collections, location.collection_id)) {
            // `local` and `remote` still hold the shells that the merge dropped, so a deleted
            // collection can be found here again.
            auto const* shell = first_with_id(local, location.collection_id);
            if (!shell) shell = first_with_id(remote, location.collection_id);
            if (shell) collections.push_back(*shell);
        }
    }

    // Built only now, because the grouping happens in the constructor and would miss parents
    // brought back later.
    TreeBuilder builder(merged, rank);
    for (auto& c : collections) c.items = builder.place_children(TreeBuilder::root_key(c.id));
    // What no chain of parents leads to a collection root (two folders moved
    // into each other) goes to the root of its collection.
    for (auto const& id : builder.ranked()) {
        if (builder.placed(id)) continue;
        // With a inside b and b inside a, the one ranked first goes to the root and takes the
        // other along as its child; the other is then already placed when the loop reaches it.
        auto item = builder.place_item(id);
        if (!item) continue;
        auto it = std::find_if(collections.begin(), collections.end(),
                               [&](auto const& c) { return c.id == merged.at(id).location.collection_id; });
        if (it != collections.end()) it->items.push_back(std::move(*item));
    }
    return collections;
}

}  // namespace domain::sync
