/*
 * Walks the item tree by recursion, except for RequestIterator, which keeps its own stack so that
 * a caller can pause between requests. An item is a request or a folder, told apart by which of
 * request() and folder() is non-null. The finders and collectors hand out pointers into the tree's
 * vectors, so a later change to the tree can leave them dangling. variable_scope turns a request's
 * folder chain into its variable rows.
 */
#include "domain/collection/tree.h"

#include <algorithm>

namespace domain::collection {

// A root that is itself a request is the only element: the stack stays empty, so the first ++
// finds nothing and the iterator equals end().
RequestIterator::RequestIterator(CollectionItem const& root) {
    if (auto const* request = root.request()) {
        current_ = request;
        return;
    }
    stack_.push_back({&root.folder()->children, 0});
    advance();
}

RequestIterator& RequestIterator::operator++() {
    advance();
    return *this;
}

// Steps to the next request with one stack level per open folder. Empty folders are pushed and
// popped without a result. When the stack runs out, current_ stays null, which is what a
// default-made end iterator holds.
void RequestIterator::advance() {
    current_ = nullptr;
    while (!stack_.empty()) {
        auto& top = stack_.back();
        if (top.next >= top.list->size()) {
            stack_.pop_back();
            continue;
        }
        // next is moved on before anything is pushed, because push_back may reallocate stack_ and
        // leave top dangling. item stays valid, as it lives in the tree.
        auto const& item = (*top.list)[top.next++];
        if (auto const* request = item.request()) {
            current_ = request;
            return;
        }
        stack_.push_back({&item.folder()->children, 0});
    }
}

RequestRange CollectionItem::iter_requests() const { return RequestRange(*this); }

namespace {

// An id that no folder has falls back to the top level just like an absent one, so callers get no
// sign of the miss.
std::vector<CollectionItem>& target_list(RequestCollection& collection,
                                         std::optional<std::string_view> folder_id) {
    if (folder_id) {
        if (auto* folder = find_folder_mut(collection.items, *folder_id)) return folder->children;
    }
    return collection.items;
}

void collect_into(std::vector<CollectionItem> const& items, std::vector<SavedRequest const*>& out) {
    for (auto const& item : items) {
        if (auto const* request = item.request())
            out.push_back(request);
        else
            collect_into(item.folder()->children, out);
    }
}

// Each folder goes on path before its children are searched and comes off only when they hold no
// match, so on success path ends with the chain down to the request: for a/b/req, a and then b.
bool walk_request_path(std::vector<CollectionItem> const& items, std::string_view id,
                       std::vector<CollectionFolder const*>& path) {
    for (auto const& item : items) {
        if (auto const* request = item.request()) {
            if (request->id == id) return true;
            continue;
        }
        auto const* folder = item.folder();
        path.push_back(folder);
        if (walk_request_path(folder->children, id, path)) return true;
        path.pop_back();
    }
    return false;
}

// parent is the id of the folder that owns items, null for the top list. out is written only on a
// match, so the caller's not_found default survives a miss.
bool walk_parent(std::vector<CollectionItem> const& items, std::string_view id, std::string const* parent,
                 FolderParent& out) {
    for (auto const& item : items) {
        auto const* folder = item.folder();
        if (!folder) continue;
        if (folder->id == id) {
            out = parent ? FolderParent{FolderParent::Outcome::in_folder, *parent}
                         : FolderParent{FolderParent::Outcome::top_level, {}};
            return true;
        }
        if (walk_parent(folder->children, id, &folder->id, out)) return true;
    }
    return false;
}

// names is one shared stack, pushed and popped around each folder; every RequestPath gets its own
// copy of it.
void walk_paths(std::vector<CollectionItem> const& items, std::vector<std::string>& names,
                std::vector<RequestPath>& out, bool listed) {
    auto const order = listed ? listing_order(items) : std::vector<std::size_t>();
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto const& item = items[listed ? order[i] : i];
        if (auto const* request = item.request()) {
            out.push_back({names, request});
            continue;
        }
        auto const* folder = item.folder();
        names.push_back(folder->name);
        walk_paths(folder->children, names, out, listed);
        names.pop_back();
    }
}

// Erases all matches of one list at once and goes deeper only if there were none, stopping at the
// first subtree that lost something. Erasing a folder takes its whole subtree along.
template <class Matches>
bool remove_where(std::vector<CollectionItem>& items, Matches matches) {
    auto old_size = items.size();
    std::erase_if(items, matches);
    if (items.size() != old_size) return true;
    for (auto& item : items) {
        if (auto* folder = item.folder(); folder && remove_where(folder->children, matches)) return true;
    }
    return false;
}

constexpr std::string_view kFolderIdPrefix = "oc-folder-";
constexpr std::string_view kRequestIdPrefix = "oc-";

}  // namespace

std::string add_folder(RequestCollection& collection, std::optional<std::string_view> parent_id,
                       std::string name, std::string id) {
    CollectionFolder folder;
    folder.id = id;
    folder.name = std::move(name);
    target_list(collection, parent_id).push_back(std::move(folder));
    return id;
}

bool upsert_request_front(RequestCollection& collection, std::optional<std::string_view> folder_id,
                          SavedRequest request) {
    auto& list = target_list(collection, folder_id);
    // Erasing must come before the insert, or the new request would match its own signature and be
    // dropped. Signatures x, y, x with a new x become new x, y, and the result is true. Folders
    // never match.
    auto removed = std::erase_if(list, [&](CollectionItem const& item) {
        auto const* r = item.request();
        return r && r->signature == request.signature;
    });
    list.insert(list.begin(), std::move(request));
    return removed > 0;
}

std::vector<SavedRequest const*> collect_requests(std::vector<CollectionItem> const& items) {
    std::vector<SavedRequest const*> out;
    collect_into(items, out);
    return out;
}

SavedRequest const* find_request_by_id(std::vector<CollectionItem> const& items, std::string_view id) {
    for (auto const& item : items) {
        if (auto const* request = item.request()) {
            if (request->id == id) return request;
        } else if (auto const* found = find_request_by_id(item.folder()->children, id)) {
            return found;
        }
    }
    return nullptr;
}

CollectionFolder const* find_folder(std::vector<CollectionItem> const& items, std::string_view id) {
    for (auto const& item : items) {
        auto const* folder = item.folder();
        if (!folder) continue;
        if (folder->id == id) return folder;
        if (auto const* found = find_folder(folder->children, id)) return found;
    }
    return nullptr;
}

CollectionFolder* find_folder_mut(std::vector<CollectionItem>& items, std::string_view id) {
    // Casting const away is allowed because the caller passed a mutable vector, so the folder
    // found in it is not a const object.
    return const_cast<CollectionFolder*>(find_folder(std::as_const(items), id));
}

SavedRequest const* find_request(std::vector<CollectionItem> const& items, std::string_view id) {
    for (auto const& item : items) {
        if (auto const* request = item.request()) {
            if (request->id == id) return request;
        } else if (auto const* found = find_request(item.folder()->children, id)) {
            return found;
        }
    }
    return nullptr;
}

SavedRequest* find_request_mut(std::vector<CollectionItem>& items, std::string_view id) {
    return const_cast<SavedRequest*>(find_request(std::as_const(items), id));
}

bool find_request_path(std::vector<CollectionItem> const& items, std::string_view request_id,
                       std::vector<CollectionFolder const*>& path) {
    auto given = path.size();
    // The walk appends, so entries the caller already had in path stay in front.
    if (walk_request_path(items, request_id, path)) return true;
    path.resize(given);
    return false;
}

std::unordered_map<std::string, std::vector<CollectionFolder const*>> request_folder_index(
    std::vector<CollectionItem> const& items) {
    std::unordered_map<std::string, std::vector<CollectionFolder const*>> index;
    std::vector<CollectionFolder const*> path;
    auto walk = [&](auto const& self, std::vector<CollectionItem> const& level) -> void {
        for (auto const& item : level) {
            if (auto const* request = item.request()) {
                // try_emplace leaves an existing entry alone, so a later request with the same id
                // cannot replace the first one's chain.
                index.try_emplace(request->id, path);
                continue;
            }
            auto const* folder = item.folder();
            path.push_back(folder);
            self(self, folder->children);
            path.pop_back();
        }
    };
    walk(walk, items);
    return index;
}

FolderParent find_parent_folder_id(std::vector<CollectionItem> const& items, std::string_view folder_id) {
    FolderParent out;
    walk_parent(items, folder_id, nullptr, out);
    return out;
}

std::vector<RequestPath> collect_request_paths(std::vector<CollectionItem> const& items) {
    std::vector<RequestPath> out;
    std::vector<std::string> names;
    walk_paths(items, names, out, false);
    return out;
}

std::vector<std::size_t> listing_order(std::vector<CollectionItem> const& items) {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stability keeps the stored order inside both groups: request, folder, request, folder gives
    // 1, 3, 0, 2.
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return items[i].is_folder(); });
    return order;
}

std::vector<RequestPath> collect_request_paths_listed(std::vector<CollectionItem> const& items) {
    std::vector<RequestPath> out;
    std::vector<std::string> names;
    walk_paths(items, names, out, true);
    return out;
}

bool remove_folder(std::vector<CollectionItem>& items, std::string_view folder_id) {
    return remove_where(
        items, [&](CollectionItem const& item) { return item.is_folder() && item.id() == folder_id; });
}

bool remove_request(std::vector<CollectionItem>& items, std::string_view request_id) {
    return remove_where(
        items, [&](CollectionItem const& item) { return item.is_request() && item.id() == request_id; });
}

std::string remap_id_prefix(std::string_view path, std::string_view old_prefix, std::string_view new_prefix) {
    if (path == old_prefix) return std::string(new_prefix);
    // The length test comes first so that reading the character after the prefix stays in range.
    // From users to team, users/a becomes team/a.
    if (path.size() > old_prefix.size() && path.starts_with(old_prefix) && path[old_prefix.size()] == '/') {
        std::string out(new_prefix);
        out += path.substr(old_prefix.size());
        return out;
    }
    return std::string(path);
}

void remap_item_ids(std::vector<CollectionItem>& items, std::string_view old_prefix,
                    std::string_view new_prefix) {
    // Only the part after the fixed prefix is a path, so it is cut off, remapped and put back:
    // from users to team, oc-folder-users/a becomes oc-folder-team/a. Ids without the prefix stay
    // as they are.
    auto remap = [&](std::string& id, std::string_view prefix) {
        if (!id.starts_with(prefix)) return;
        id = std::string(prefix) +
             remap_id_prefix(std::string_view(id).substr(prefix.size()), old_prefix, new_prefix);
    };
    for (auto& item : items) {
        // The item kind picks the prefix, not the id's text, because oc-folder- also starts with
        // oc-.
        if (auto* folder = item.folder()) {
            remap(folder->id, kFolderIdPrefix);
            remap_item_ids(folder->children, old_prefix, new_prefix);
        } else {
            remap(item.request()->id, kRequestIdPrefix);
        }
    }
}

CollectionVariableScope RequestCollection::variable_scope(std::optional<std::string_view> request_id) const {
    std::vector<CollectionFolder const*> path;
    // Without an id, or with one that is not found, path stays empty and the scope holds no folder
    // rows.
    if (request_id) find_request_path(items, *request_id, path);
    return variable_scope_in(*this, path);
}

CollectionVariableScope variable_scope_in(RequestCollection const& collection,
                                          std::span<CollectionFolder const* const> folders) {
    CollectionVariableScope scope;
    scope.collection_variables = collection.variables;
    scope.environments = collection.environments;
    scope.active_environment_id = collection.active_environment_id;
    // folders runs from the outside in, so it is read backwards: for a with b inside it, b's rows
    // come first. Keys that repeat are all kept; nothing is merged here.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        scope.folder_variables.insert(scope.folder_variables.end(), (*it)->variables.begin(),
                                      (*it)->variables.end());
    return scope;
}

}  // namespace domain::collection
