/*
 * Merges two machines' lists of requests, folders and collections. With a common base, entries are
 * matched by id and the base tells an addition from a deletion; without one, requests are matched
 * by fingerprint and nothing is deleted. Where a remote version replaces a local one, it first
 * passes through `adopt_local_state`, which fills in the secrets and response it came without. The
 * snapshot functions apply these list merges to history, favourites and collections in turn.
 */
#include "domain/sync/merge.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "domain/opencollection/folder_files.h"
#include "domain/sync/fingerprint.h"
#include "domain/sync/sensitive_header.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::sync {

namespace {

constexpr char kMergeThreadName[] = "velmor-merge";

std::string fingerprint(SavedRequest const& entry, FingerprintForm form) {
    return form == FingerprintForm::signature ? history_fingerprint(entry.request)
                                              : item_fingerprint(entry.request);
}

}  // namespace

void newest_first(std::vector<SavedRequest>& list) {
    auto newer = [](SavedRequest const& a, SavedRequest const& b) { return a.timestamp > b.timestamp; };
    if (std::is_sorted(list.begin(), list.end(), newer)) return;
    // Sorting indices lets each entry move just once, into its final place. Equal stamps keep
    // their order: stamps 5, 9, 5 give the order 1, 0, 2.
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return newer(list[a], list[b]); });
    std::vector<SavedRequest> sorted;
    sorted.reserve(list.size());
    for (auto i : order) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

void newest_first(collection::EntryList& list) {
    auto newer = [](SavedRequest const& a, SavedRequest const& b) { return a.timestamp > b.timestamp; };
    if (!std::is_sorted(list.begin(), list.end(), newer)) list.stable_sort(newer);
}

// The incoming version wins wherever it has a value; `local` only fills gaps. Other fields, the id
// and time stamp among them, stay as they came in.
SavedRequest adopt_local_state(SavedRequest incoming, SavedRequest const& local) {
    if (!incoming.response && local.response) incoming.response = local.response;
    if (!incoming.response_id && local.response_id) incoming.response_id = local.response_id;
    auto& in = incoming.request;
    auto const& here = local.request;
    for (auto& row : in.headers) {
        // An ordinary header that arrives empty stays empty. A sensitive one takes the value of
        // the first local header of that name, in any letter case, that has one.
        if (!row.value.empty() || !is_sensitive_header(row.key)) continue;
        for (auto const& mine : here.headers) {
            if (!mine.value.empty() && platform::ascii::equals_ignoring_case(mine.key, row.key)) {
                row.value = mine.value;
                break;
            }
        }
    }
    // Read through the const side: only a text taken over gives the incoming
    // auth a block of its own.
    for (auto field : kSyncAuthSecrets)
        if (field.read(in.auth).empty() && !field.read(here.auth).empty())
            field.write(in.auth) = field.read(here.auth);
    // The token is taken over whole, so its fields never mix two logins. Equal tokens are skipped,
    // which leaves the auth block shared.
    auto const& incoming_token = std::as_const(in.auth).oauth2->token;
    if (platform::text::is_blank(incoming_token.access_token) && !(incoming_token == here.auth.oauth2->token))
        in.auth.oauth2->token = here.auth.oauth2->token;
    return incoming;
}

// With a base, a side that did not change yields to the other whatever the stamps say. If both
// changed, the later stamp wins and a tie stays local: stamps 7 here and 9 there take the remote,
// 7 and 7 keep the local.
SavedRequest merge_request_versions(SavedRequest local, SavedRequest remote, SavedRequest const* base) {
    if (local == remote) return local;
    if (base) {
        if (*base == remote) return local;
        if (local.timestamp < remote.timestamp || local == *base)
            return adopt_local_state(std::move(remote), local);
        return local;
    }
    if (local.timestamp < remote.timestamp) return adopt_local_state(std::move(remote), local);
    return local;
}

std::vector<SavedRequest> merge_list_three_way(std::vector<SavedRequest> local,
                                               std::vector<SavedRequest> remote,
                                               std::vector<SavedRequest> const& base) {
    std::unordered_map<std::string, SavedRequest const*> base_by_id;
    for (auto const& b : base) base_by_id[b.id] = &b;
    std::unordered_map<std::string, SavedRequest> remote_by_id;
    std::vector<std::string> remote_order;
    for (auto& r : remote) {
        // The id is copied before the entry is moved away. For a repeated id the last entry wins,
        // at the place of the first.
        remote_order.push_back(r.id);
        remote_by_id.insert_or_assign(remote_order.back(), std::move(r));
    }
    auto base_of = [&](std::string const& id) -> SavedRequest const* {
        if (base_by_id.empty()) return nullptr;
        auto it = base_by_id.find(id);
        return it == base_by_id.end() ? nullptr : it->second;
    };

    std::vector<SavedRequest> out;
    out.reserve(local.size() + remote_order.size());
    // Local order comes first, then what only the remote has. With base A, B, local A, C and
    // remote A, B, D, this loop merges A and keeps C; the next one drops B as deleted here and
    // adds D.
    for (auto& l : local) {
        auto const* b = base_of(l.id);
        auto it = remote_by_id.find(l.id);
        if (it != remote_by_id.end()) {
            auto r = std::move(it->second);
            // Taken out of the map, so the second loop does not add it again.
            remote_by_id.erase(it);
            out.push_back(merge_request_versions(std::move(l), std::move(r), b));
        } else if (!b || !(l == *b)) {
            // Added here, or changed here while the remote deleted it.
            out.push_back(std::move(l));
        }
    }
    for (auto const& id : remote_order) {
        auto it = remote_by_id.find(id);
        if (it == remote_by_id.end()) continue;
        auto r = std::move(it->second);
        remote_by_id.erase(it);
        auto const* b = base_of(id);
        if (b && *b == r) continue;  // deleted here, unchanged there
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<SavedRequest> merge_list_two_way(std::vector<SavedRequest> local,
                                             std::vector<SavedRequest> remote, FingerprintForm form,
                                             bool sort) {
    std::vector<SavedRequest> out = std::move(local);
    // Each fingerprint renders its request, so they are taken on a few
    // threads first; the merge itself stays in list order.
    std::size_t const mine = out.size();
    std::vector<std::string> prints(mine + remote.size());
    // Each call writes only its own slot and just reads the lists. With 3 local entries,
    // `prints[4]` belongs to `remote[1]`.
    domain::opencollection::files::run_parallel(prints.size(), kMergeThreadName, [&](std::size_t i) {
        prints[i] = fingerprint(i < mine ? out[i] : remote[i - mine], form);
    });
    std::unordered_map<std::string, std::size_t> position;
    // Local entries with equal fingerprints all stay; the last one is the one a remote entry is
    // matched with.
    for (std::size_t i = 0; i < mine; ++i) position[std::move(prints[i])] = i;
    for (std::size_t k = 0; k < remote.size(); ++k) {
        auto& r = remote[k];
        auto fp = std::move(prints[mine + k]);
        if (auto it = position.find(fp); it != position.end()) {
            auto& here = out[it->second];
            // Equal stamps keep the local entry. A replacement keeps its slot, and its fingerprint
            // stays valid because the adopted secrets are blanked there.
            if (here.timestamp < r.timestamp) here = adopt_local_state(std::move(r), here);
            continue;
        }
        // Remote entries are registered too, so a second remote one with this fingerprint meets
        // the first instead of being added. The index is read before the push.
        position.emplace(std::move(fp), out.size());
        out.push_back(std::move(r));
    }
    if (sort) newest_first(out);
    return out;
}

// Requests end up before folders in the result, even if they were interleaved. Folders are matched
// by id at each level; a matched local folder keeps its own fields and only its children are
// merged.
std::vector<CollectionItem> merge_items_two_way(std::vector<CollectionItem> local,
                                                std::vector<CollectionItem> remote) {
    auto split = [](std::vector<CollectionItem>& items, std::vector<SavedRequest>& requests,
                    std::vector<collection::CollectionFolder>& folders) {
        for (auto& item : items) {
            if (auto* r = item.request())
                requests.push_back(std::move(*r));
            else
                folders.push_back(std::move(*item.folder()));
        }
    };
    std::vector<SavedRequest> local_requests, remote_requests;
    std::vector<collection::CollectionFolder> folders, remote_folders;
    split(local, local_requests, folders);
    split(remote, remote_requests, remote_folders);

    auto requests = merge_list_two_way(std::move(local_requests), std::move(remote_requests),
                                       FingerprintForm::header, false);
    for (auto& rf : remote_folders) {
        auto it = std::find_if(folders.begin(), folders.end(), [&](auto const& f) { return f.id == rf.id; });
        if (it != folders.end())
            it->children = merge_items_two_way(std::move(it->children), std::move(rf.children));
        else
            folders.push_back(std::move(rf));
    }
    std::vector<CollectionItem> out;
    out.reserve(requests.size() + folders.size());
    for (auto& r : requests) out.emplace_back(std::move(r));
    for (auto& f : folders) out.emplace_back(std::move(f));
    return out;
}

SyncSnapshot merge_snapshots(SyncSnapshot local, SyncSnapshot remote, SyncSnapshot base) {
    SyncSnapshot out;
    out.history = merge_list_three_way(std::move(local.history), std::move(remote.history), base.history);
    newest_first(out.history);
    out.favorites =
        merge_list_three_way(std::move(local.favorites), std::move(remote.favorites), base.favorites);
    out.collections = merge_collections_three_way(std::move(local.collections), std::move(remote.collections),
                                                  std::move(base.collections));
    // Still readable here, since only the lists were moved out of the snapshots.
    out.updated_at = std::max(local.updated_at, remote.updated_at);
    out.version = 1;
    return out;
}

SyncSnapshot merge_snapshots_two_way(SyncSnapshot local, SyncSnapshot remote) {
    SyncSnapshot out;
    out.history = merge_list_two_way(std::move(local.history), std::move(remote.history),
                                     FingerprintForm::signature, true);
    out.favorites = merge_list_two_way(std::move(local.favorites), std::move(remote.favorites),
                                       FingerprintForm::header, false);
    out.collections = std::move(local.collections);
    for (auto& rc : remote.collections) {
        auto it = std::find_if(out.collections.begin(), out.collections.end(),
                               [&](RequestCollection const& c) { return c.id == rc.id; });
        // A collection on both sides keeps its local fields; only the items are merged.
        if (it != out.collections.end())
            it->items = merge_items_two_way(std::move(it->items), std::move(rc.items));
        else
            out.collections.push_back(std::move(rc));
    }
    out.updated_at = std::max(local.updated_at, remote.updated_at);
    out.version = 1;
    return out;
}

}  // namespace domain::sync
