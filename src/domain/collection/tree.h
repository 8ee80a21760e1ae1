// Walking operations over a collection's item tree, which has no parent
// links: adding and removing nodes, finding folders and requests, flattening
// for the runner and the sidebar, the folder chain of a request for variable
// inheritance, and renaming ids when a folder is copied. Every search walks
// depth-first in list order, a folder before its children.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/collection/model.h"

namespace domain::collection {

// What a collection contributes to the variables of one request.
struct CollectionVariableScope {
    variables::EnvRows collection_variables;
    std::vector<Environment> environments;
    // Rows of the enclosing folders, innermost folder first.
    std::vector<EnvVar> folder_variables;
    std::optional<std::string> active_environment_id;

    bool operator==(CollectionVariableScope const&) const = default;
};

// The requests of one item's subtree in walk order.
class RequestIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SavedRequest;
    using difference_type = std::ptrdiff_t;
    using pointer = SavedRequest const*;
    using reference = SavedRequest const&;

    RequestIterator() = default;
    explicit RequestIterator(CollectionItem const& root);

    reference operator*() const { return *current_; }
    pointer operator->() const { return current_; }
    RequestIterator& operator++();
    RequestIterator operator++(int) {
        auto old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(RequestIterator const& a, RequestIterator const& b) {
        return a.current_ == b.current_;
    }

private:
    struct Level {
        std::vector<CollectionItem> const* list;
        std::size_t next;
    };
    void advance();

    std::vector<Level> stack_;
    SavedRequest const* current_ = nullptr;
};

class RequestRange {
public:
    explicit RequestRange(CollectionItem const& root) : root_(&root) {}
    RequestIterator begin() const { return RequestIterator(*root_); }
    RequestIterator end() const { return {}; }

private:
    CollectionItem const* root_;
};

// Appends a new empty folder to the target list (the folder named by
// parent_id anywhere in the tree, else the top level); gives back the id.
std::string add_folder(RequestCollection& collection, std::optional<std::string_view> parent_id,
                       std::string name, std::string id);

// In the target list only, drops every request with the new one's signature
// and puts the new one first; true when something was dropped.
bool upsert_request_front(RequestCollection& collection, std::optional<std::string_view> folder_id,
                          SavedRequest request);

std::vector<SavedRequest const*> collect_requests(std::vector<CollectionItem> const& items);

// The first request with the id, depth first.
SavedRequest const* find_request_by_id(std::vector<CollectionItem> const& items, std::string_view id);

CollectionFolder const* find_folder(std::vector<CollectionItem> const& items, std::string_view id);
CollectionFolder* find_folder_mut(std::vector<CollectionItem>& items, std::string_view id);
SavedRequest const* find_request(std::vector<CollectionItem> const& items, std::string_view id);
SavedRequest* find_request_mut(std::vector<CollectionItem>& items, std::string_view id);

// True when the request exists; `path` then holds its enclosing folders,
// outermost first. On false `path` is as it was given.
bool find_request_path(std::vector<CollectionItem> const& items, std::string_view request_id,
                       std::vector<CollectionFolder const*>& path);

// The enclosing folders, outermost first, of every request by id (the first
// request of an id, as `find_request_path` finds it): one walk for callers
// that look up many requests of one collection.
std::unordered_map<std::string, std::vector<CollectionFolder const*>> request_folder_index(
    std::vector<CollectionItem> const& items);

// `RequestCollection::variable_scope` for a request whose enclosing folders,
// outermost first, are known.
CollectionVariableScope variable_scope_in(RequestCollection const& collection,
                                          std::span<CollectionFolder const* const> folders);

struct FolderParent {
    enum class Outcome { not_found, top_level, in_folder };
    Outcome outcome = Outcome::not_found;
    // Set for in_folder.
    std::string parent_id;

    bool operator==(FolderParent const&) const = default;
};

FolderParent find_parent_folder_id(std::vector<CollectionItem> const& items, std::string_view folder_id);

struct RequestPath {
    // Enclosing folder names, outermost first.
    std::vector<std::string> folder_names;
    SavedRequest const* request = nullptr;
};

std::vector<RequestPath> collect_request_paths(std::vector<CollectionItem> const& items);

// The order the window lists and runs a folder's items in, the sidebar and
// the runner alike: the folders first, then the requests, each group in
// stored order. Indices into `items`.
std::vector<std::size_t> listing_order(std::vector<CollectionItem> const& items);
// The requests under the items, depth first in that order.
std::vector<RequestPath> collect_request_paths_listed(std::vector<CollectionItem> const& items);

// Removes every match in the first list (in walk order) that holds one;
// deeper copies of the id stay.
bool remove_folder(std::vector<CollectionItem>& items, std::string_view folder_id);
bool remove_request(std::vector<CollectionItem>& items, std::string_view request_id);

// Ids of folders read from disk ("oc-folder-<path>") and requests
// ("oc-<path>") follow a moved or copied folder's new path.
void remap_item_ids(std::vector<CollectionItem>& items, std::string_view old_prefix,
                    std::string_view new_prefix);

// `path` with the whole-segment prefix `old_prefix` replaced; usersx/a is not
// under users.
std::string remap_id_prefix(std::string_view path, std::string_view old_prefix, std::string_view new_prefix);

}  // namespace domain::collection
