/*
 * Helps bring outside collections in: counts their items, hands out ids in list order, picks names
 * that do not clash and formats pairs as text lines. Both tree walks keep their own stack, so deep
 * nesting uses heap instead of call stack.
 */
#include "app/editor/import_items.h"

#include "domain/collection/names.h"

namespace app::editor {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;

namespace {

// A folder before its children, in list order, without recursion (imported
// trees come from outside); stops when `visit` answers false.
template <class Visit>
void depth_first(std::vector<CollectionItem>& nodes, Visit&& visit) {
    std::vector<std::pair<std::vector<CollectionItem>*, std::size_t>> stack{{&nodes, 0}};
    while (!stack.empty()) {
        // `list` and `i` refer into the stack's top entry, and emplace_back below may move it. The
        // index is therefore advanced first, and neither name is used after the push.
        auto& [list, i] = stack.back();
        if (i >= list->size()) {
            stack.pop_back();
            continue;
        }
        auto& item = (*list)[i++];
        if (!visit(item)) return;
        if (auto* folder = std::get_if<CollectionFolder>(&item.node))
            stack.emplace_back(&folder->children, 0);
    }
}

}  // namespace

// A folder counts as one item plus its contents: a folder of two requests beside a third request
// gives 4.
std::size_t count_import_items(std::span<CollectionItem const> nodes) {
    std::size_t n = 0;
    std::vector<std::span<CollectionItem const>> stack{nodes};
    while (!stack.empty()) {
        auto list = stack.back();
        stack.pop_back();
        n += list.size();
        for (auto const& item : list)
            if (auto const* folder = std::get_if<CollectionFolder>(&item.node))
                stack.push_back(folder->children);
    }
    return n;
}

// An empty entry uses up its position and leaves that item's id alone. For folder A holding r1,
// followed by r2, the ids {x, none, y} give x to A and y to r2. Items beyond the list keep their
// ids, and surplus ids are ignored.
void assign_item_ids(std::vector<CollectionItem>& nodes, std::span<std::optional<std::string> const> ids) {
    std::size_t next = 0;
    depth_first(nodes, [&](CollectionItem& item) {
        if (next >= ids.size()) return false;
        auto const& id = ids[next++];
        if (id) {
            if (auto* folder = std::get_if<CollectionFolder>(&item.node))
                folder->id = *id;
            else
                std::get<SavedRequest>(item.node).id = *id;
        }
        return true;
    });
}

// Names clash regardless of case, and the lowered form of the result is added to `taken`. With
// "users" taken, "Users" becomes "Users 1", then "Users 2" on the next call.
std::string unique_item_name(std::string_view preferred, std::string_view fallback,
                             std::unordered_set<std::string>& taken) {
    std::string base(preferred.empty() ? fallback : preferred);
    std::string candidate = base;
    for (std::size_t n = 1;; ++n) {
        std::string key = domain::collection::unicode_lower(candidate);
        if (taken.insert(key).second) return candidate;
        candidate = base + " " + std::to_string(n);
    }
}

std::string format_pair_lines(std::span<std::pair<std::string, std::string> const> pairs) {
    std::string out;
    for (auto const& [a, b] : pairs) out += a + " \xE2\x80\x94 " + b + "\n";
    return out;
}

}  // namespace app::editor
