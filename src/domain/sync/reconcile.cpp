/*
 * Applies a pull result in two passes. The first walks the merged data and compares each id with
 * the export and the live lists: known to the export but gone from the live data means deleted
 * here, unknown to the export means new. The second walks the live profile collections and grafts
 * in what neither the export nor the output holds. Item lookups go through indexes spanning all
 * profile collections, so an item is recognised wherever it was moved. Those indexes hold raw
 * pointers, so the lists behind them must stay unchanged while they are in use.
 */
#include "domain/sync/reconcile.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "domain/sync/entry_plan.h"
#include "domain/sync/merge.h"

namespace domain::sync {

namespace {

template <class T>
T const* find_by_id(std::vector<T> const& list, std::string const& id) {
    for (auto const& x : list)
        if (x.id == id) return &x;
    return nullptr;
}

CollectionItem const* find_item(ItemIndex const& index, std::string const& id) {
    auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// One index across all the collections; when an id occurs in two of them, the earlier collection's
// item is kept.
ItemIndex index_of(std::vector<RequestCollection> const& collections) {
    ItemIndex index;
    for (auto const& c : collections) index_items_by_id(c.items, index);
    return index;
}

}  // namespace

void index_items_by_id(std::vector<CollectionItem> const& items, ItemIndex& index) {
    for (auto const& item : items) {
        index.emplace(item.id(), &item);
        if (auto const* folder = item.folder()) index_items_by_id(folder->children, index);
    }
}

// Takes `items` by value because requests and folders are moved out of it; neither index may point
// into that list. An item in neither index is new from the remote and passes through as merged.
std::vector<CollectionItem> reconcile_items(std::vector<CollectionItem> items, ItemIndex const& exported,
                                            ItemIndex const& live) {
    std::vector<CollectionItem> out;
    out.reserve(items.size());
    for (auto& item : items) {
        auto const* was = find_item(exported, item.id());
        auto const* now = find_item(live, item.id());
        if (was && !now) continue;  // deleted here while the pull ran
        if (auto* merged = item.request()) {
            // When the live item with this id is a folder, there is no request to adopt from and
            // the merged one is kept as it is.
            if (now && now->is_request()) {
                // Equal to the export means the merge brought nothing new, so the live request
                // wins, including edits made during the pull.
                if (was && was->is_request() && *was->request() == *merged)
                    out.emplace_back(*now->request());
                else
                    out.emplace_back(adopt_local_state(std::move(*merged), *now->request()));
                continue;
            }
            out.push_back(std::move(item));
            continue;
        }
        auto& folder = *item.folder();
        // The children are checked against the same workspace-wide indexes, so a child that now
        // lives in another folder here still counts as present.
        folder.children = reconcile_items(std::move(folder.children), exported, live);
        if (now && now->is_folder()) {
            auto const* exported_vars = was && was->is_folder() ? &was->folder()->variables : nullptr;
            folder.variables = reconcile_variables(folder.variables, exported_vars, now->folder()->variables);
        }
        out.push_back(std::move(item));
    }
    return out;
}

// A null `exported` means there is nothing to compare with, so the merged rows are used. Example:
// merged is host=a with an empty secret token, local is host=b, token=s1. If the export equals
// merged, the result is host=b, token=s1; if the export had host=c, it is host=a, token=s1.
std::vector<EnvVar> reconcile_variables(std::vector<EnvVar> const& merged,
                                        std::vector<EnvVar> const* exported,
                                        std::vector<EnvVar> const& local) {
    if (exported && *exported == merged) return local;
    auto out = merged;
    for (auto& v : out) {
        // An empty value that is not secret is a real value and stays empty.
        if (!v.secret || !v.value.empty()) continue;
        auto it = std::find_if(local.begin(), local.end(), [&](EnvVar const& l) { return l.key == v.key; });
        if (it != local.end()) v.value = it->value;
    }
    return out;
}

ExportedEntries index_exported_entries(std::vector<SavedRequest> const& merged,
                                       std::vector<SavedRequest> const& exported) {
    ExportedEntries out;
    // The keys are views into the ids of `exported`, good only within this call; `out.ids` holds
    // its own copies, so the result may outlive that list.
    std::unordered_map<std::string_view, SavedRequest const*> was;
    for (auto const& e : exported) {
        out.ids.insert(e.id);
        was.emplace(e.id, &e);
    }
    // `unchanged` runs parallel to `merged` by position, so `merged` must keep its order until the
    // plan is made.
    out.unchanged.reserve(merged.size());
    for (auto const& m : merged) {
        auto w = was.find(m.id);
        out.unchanged.push_back(w != was.end() && *w->second == m);
    }
    return out;
}

std::vector<SavedRequest> restore_local_entries(std::vector<SavedRequest>&& merged,
                                                ExportedEntries const& exported,
                                                std::vector<SavedRequest>&& local) {
    // The plan is made while both lists are still whole; the next step gives their entries away.
    auto const plan = plan_restore_local_entries(merged, exported, entry_keys(local), false);
    return apply_entry_plan(plan, std::move(merged), std::move(local));
}

collection::EntryList restore_local_entries(std::vector<SavedRequest>&& merged,
                                            ExportedEntries const& exported, collection::EntryList&& local) {
    auto const plan = plan_restore_local_entries(merged, exported, entry_keys(local), false);
    return apply_entry_plan(plan, std::move(merged), std::move(local));
}

std::vector<SavedRequest> restore_local_entries(std::vector<SavedRequest> const& merged,
                                                std::vector<SavedRequest> const& exported,
                                                std::vector<SavedRequest> const& local) {
    auto index = index_exported_entries(merged, exported);
    return restore_local_entries(std::vector<SavedRequest>(merged), index, std::vector<SavedRequest>(local));
}

bool insert_into_folder(std::vector<CollectionItem>& items, std::string const& folder_id,
                        CollectionItem const& item) {
    for (auto& x : items) {
        auto* folder = x.folder();
        if (!folder) continue;
        // Tested before descending, and the search stops at the first hit, so the item is added
        // once at most.
        if (folder->id == folder_id) {
            folder->children.push_back(item);
            return true;
        }
        if (insert_into_folder(folder->children, folder_id, item)) return true;
    }
    return false;
}

// The id of `item` itself is not tested; callers check it first.
CollectionItem prune_items(CollectionItem item, ItemIndex const& index) {
    auto* folder = item.folder();
    if (!folder) return item;
    std::vector<CollectionItem> kept;
    for (auto& child : folder->children)
        if (!index.contains(child.id())) kept.push_back(prune_items(std::move(child), index));
    folder->children = std::move(kept);
    return item;
}

void graft_local_items(std::vector<CollectionItem> const& items, std::optional<std::string> const& parent_id,
                       std::string const& collection_id, ItemIndex const& export_index,
                       std::vector<RequestCollection>& output) {
    for (auto const& x : items) {
        // The export knew this item, so it is not new, but a folder may have gained new children
        // here.
        if (export_index.contains(x.id())) {
            if (auto const* folder = x.folder())
                graft_local_items(folder->children, folder->id, collection_id, export_index, output);
            continue;
        }
        // Made anew for each item, so what was grafted before counts.
        auto const present = index_of(output);
        if (present.contains(x.id())) continue;
        auto copy = prune_items(x, present);
        auto target = std::find_if(output.begin(), output.end(),
                                   [&](RequestCollection const& c) { return c.id == collection_id; });
        if (target == output.end()) continue;
        // Falls through to the top level of the collection when the item had no parent folder or
        // the pull removed that folder. Example: request R added to folder F ends up in F if F is
        // still there, otherwise directly in the collection.
        if (parent_id && insert_into_folder(target->items, *parent_id, copy)) continue;
        target->items.push_back(std::move(copy));
    }
}

std::vector<RequestCollection> reconcile_collections(std::vector<RequestCollection> const& merged,
                                                     std::vector<RequestCollection> const& exported,
                                                     std::vector<RequestCollection> const& local) {
    std::vector<RequestCollection> profile;
    for (auto const& c : local)
        if (!c.source_folder) profile.push_back(c);
    // Points into `profile`, which must not change from here on. Items of linked folders are left
    // out, so they never count as live.
    ItemIndex const local_index = index_of(profile);
    ItemIndex const export_index = index_of(exported);

    std::vector<RequestCollection> out;
    for (auto const& m : merged) {
        // Searches `local` rather than `profile`, so that linked collections are found too. A
        // merged collection that is missing here but was exported matches neither branch and is
        // dropped as deleted.
        if (auto const* here = find_by_id(local, m.id)) {
            if (here->source_folder) {
                out.push_back(*here);  // a pull never changes a linked folder
                continue;
            }
            // Starts from the merge, so whatever is not overwritten below comes from it.
            RequestCollection c = m;
            c.id = here->id;
            c.environments = here->environments;
            c.active_environment_id = here->active_environment_id;
            c.source_folder = here->source_folder;
            c.unreachable = here->unreachable;
            c.items = reconcile_items(m.items, export_index, local_index);
            auto const* was = find_by_id(exported, m.id);
            // Kept in a named variable because a pointer to the rows is passed on.
            auto const was_rows = was ? std::optional(was->variables.to_vector()) : std::nullopt;
            c.variables = reconcile_variables(m.variables.to_vector(), was_rows ? &*was_rows : nullptr,
                                              here->variables.to_vector());
            out.push_back(std::move(c));
        } else if (!find_by_id(exported, m.id)) {
            out.push_back(m);  // new from the remote
        }
    }
    for (auto const& p : profile) {
        if (find_by_id(exported, p.id)) {
            graft_local_items(p.items, std::nullopt, p.id, export_index, out);
        } else if (!find_by_id(out, p.id)) {
            // Created here while the pull ran.
            auto const present = index_of(out);
            RequestCollection copy = p;
            std::vector<CollectionItem> kept;
            // Keeps each id in one place. Example: request r was moved from A into a new
            // collection B during the pull. The merged A still holds r, so r stays there and B is
            // added without it.
            for (auto& item : copy.items)
                if (!present.contains(item.id())) kept.push_back(prune_items(std::move(item), present));
            copy.items = std::move(kept);
            out.push_back(std::move(copy));
        }
    }
    // Linked collections the merge did not mention go at the end.
    for (auto const& c : local)
        if (c.source_folder && !find_by_id(out, c.id)) out.push_back(c);
    return out;
}

void restore_secret_values(std::vector<EnvVar> const& local, std::vector<EnvVar>& pulled) {
    for (auto& v : pulled) {
        if (!v.secret || !v.value.empty()) continue;
        // Skips empty local rows, unlike reconcile_variables: with token="" followed by token=s1,
        // the value taken is s1.
        auto it = std::find_if(local.begin(), local.end(),
                               [&](EnvVar const& l) { return l.key == v.key && !l.value.empty(); });
        if (it != local.end()) v.value = it->value;
    }
}

std::vector<std::string> merge_pulled_environments(std::vector<Environment>& local,
                                                   std::vector<Environment> pulled) {
    std::vector<std::string> changed;
    for (auto& q : pulled) {
        auto it =
            std::find_if(local.begin(), local.end(), [&](Environment const& r) { return r.id == q.id; });
        if (it == local.end()) {
            // The name is copied before the move on the next line empties `q`.
            changed.push_back(q.name);
            local.push_back(std::move(q));
            continue;
        }
        auto const held = it->variables.to_vector();
        // Must precede the comparison, otherwise a secret that was merely left blank in the pull
        // would be reported as a change.
        q.variables.edit([&](std::vector<EnvVar>& rows) { restore_secret_values(held, rows); });
        if (q.name != it->name || q.variables != it->variables) changed.push_back(q.name);
        *it = std::move(q);
    }
    return changed;
}

}  // namespace domain::sync
