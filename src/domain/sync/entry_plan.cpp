/*
 * Merges entry lists in two steps: a plan is made from ids, timestamps and fingerprints, and
 * applying it then moves the large entries. A pick holds an index into the pulled list, one into
 * the local list, or both, which means the pulled entry with local state adopted into it. The
 * indexes fit only the lists the plan was made for, and `keys_match` tells whether a list still
 * has the same ids and timestamps in the same order.
 */
#include "domain/sync/entry_plan.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "domain/sync/fingerprint.h"

namespace domain::sync {

namespace {

constexpr std::size_t none = EntryPick::none;

std::string fingerprint_of(request::RequestState const& request, FingerprintForm form) {
    return form == FingerprintForm::signature ? history_fingerprint(request) : item_fingerprint(request);
}

// The pulled entry's time counts when a pick has both. At least one index must be set, as `none`
// would be used as an index otherwise.
std::uint64_t stamp_of(EntryPick const& p, std::vector<SavedRequest> const& pulled,
                       std::vector<EntryKey> const& local) {
    return p.pulled != none ? pulled[p.pulled].timestamp : local[p.local].timestamp;
}

// Stable, newest first, as `newest_first` orders the entries themselves.
void sort_newest_first(EntryPlan& plan, std::vector<SavedRequest> const& pulled) {
    // Picks with equal timestamps keep the order in which they were planned.
    std::stable_sort(plan.picks.begin(), plan.picks.end(), [&](EntryPick const& a, EntryPick const& b) {
        return stamp_of(a, pulled, plan.local_keys) > stamp_of(b, pulled, plan.local_keys);
    });
}

template <class List>
std::vector<EntryKey> keys_of(List const& list) {
    std::vector<EntryKey> out;
    out.reserve(list.size());
    for (auto const& e : list) out.push_back({e.id, e.timestamp});
    return out;
}

// Position matters: the same entries in another order do not match. Content other than id and
// timestamp is not looked at.
template <class List>
bool same_keys(std::vector<EntryKey> const& keys, List const& list) {
    if (keys.size() != list.size()) return false;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].timestamp != list[i].timestamp || keys[i].id != list[i].id) return false;
    return true;
}

// Whether the result is `local` with some entries replaced.
bool replaces_in_place(std::vector<EntryPick> const& picks, std::vector<int> const& uses) {
    // Position k must hold local entry k, or a purely pulled entry where local k is used nowhere
    // else. With three local entries, the picks local 0, pulled 5, local 2 pass; local 1, local 0,
    // local 2 do not.
    bool in_place = picks.size() == uses.size();
    for (std::size_t k = 0; in_place && k < picks.size(); ++k)
        in_place = picks[k].local == k || (picks[k].local == none && uses[k] == 0);
    return in_place;
}

std::vector<int> local_uses(std::vector<EntryPick> const& picks, std::size_t local_size) {
    std::vector<int> uses(local_size, 0);
    for (auto const& p : picks)
        if (p.local != none) ++uses[p.local];
    return uses;
}

// The derived fields are refreshed last, so that they follow the combined entry and not the pulled
// one.
SavedRequest adopted(SavedRequest pulled, SavedRequest const& local) {
    auto out = adopt_local_state(std::move(pulled), local);
    out.refresh_derived();
    return out;
}

}  // namespace

std::vector<EntryKey> entry_keys(std::vector<SavedRequest> const& list) { return keys_of(list); }
std::vector<EntryKey> entry_keys(collection::EntryList const& list) { return keys_of(list); }

bool keys_match(std::vector<EntryKey> const& keys, std::vector<SavedRequest> const& list) {
    return same_keys(keys, list);
}
bool keys_match(std::vector<EntryKey> const& keys, collection::EntryList const& list) {
    return same_keys(keys, list);
}

// Fits a merged list to what the local list has become since the export. `exported.unchanged` runs
// parallel to `merged` and needs a flag for each of its entries.
EntryPlan plan_restore_local_entries(std::vector<SavedRequest> const& merged, ExportedEntries const& exported,
                                     std::vector<EntryKey> local, bool newest_first) {
    EntryPlan plan;
    // Moved into the plan first, because the string views below point at the ids in it.
    plan.local_keys = std::move(local);
    auto const& keys = plan.local_keys;
    // The first local entry of an id stands for it, as in a lookup.
    std::unordered_map<std::string_view, std::size_t> now;
    now.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) now.emplace(keys[i].id, i);
    auto& picks = plan.picks;
    picks.reserve(merged.size());
    std::unordered_set<std::string_view> output_ids;
    output_ids.reserve(merged.size());
    // Say a and b were exported, the local list is now b, c, and `merged` is a, b, d. Then a is
    // dropped, b comes from the local list or is pulled over it, d is taken as pulled, and c is
    // added at the end.
    for (std::size_t i = 0; i < merged.size(); ++i) {
        auto const& m = merged[i];
        bool const was = exported.ids.contains(m.id);
        auto const n = now.find(m.id);
        if (n == now.end()) {
            if (was) continue;  // deleted here while the pull ran
            picks.push_back({i, none});
        } else if (was && exported.unchanged[i]) {
            // Nothing is taken from the pull here, so the local entry stands with whatever was
            // done to it meanwhile.
            picks.push_back({none, n->second});
        } else {
            picks.push_back({i, n->second});
        }
        output_ids.insert(m.id);
    }
    for (std::size_t j = 0; j < keys.size(); ++j) {
        auto const& id = keys[j].id;
        // An exported id that `merged` lacks is not brought back: the merge removed it. Checking
        // the output ids also keeps a repeated local id from being added twice.
        if (exported.ids.contains(id) || output_ids.contains(id)) continue;
        output_ids.insert(id);
        picks.push_back({none, j});  // added here while the pull ran
    }
    if (newest_first) sort_newest_first(plan, merged);
    return plan;
}

// Gives one fingerprint per key, in key order, or nothing at all if a single key fails. Copies
// without a key are ignored.
std::optional<std::vector<std::string>> fingerprints_of_copies(std::vector<EntryKey> const& keys,
                                                               std::vector<SavedRequest> const& copies,
                                                               FingerprintForm form) {
    std::unordered_map<std::string_view, SavedRequest const*> by_id;
    by_id.reserve(copies.size());
    // With two copies of one id it would be unclear which of them a key means.
    for (auto const& c : copies)
        if (!by_id.emplace(c.id, &c).second) return std::nullopt;
    std::unordered_set<std::string_view> seen;
    seen.reserve(keys.size());
    std::vector<std::string> out;
    out.reserve(keys.size());
    for (auto const& k : keys) {
        auto const it = by_id.find(k.id);
        // Fails on a key without a copy, on a copy with another timestamp, and on a repeated key.
        if (it == by_id.end() || it->second->timestamp != k.timestamp || !seen.insert(k.id).second)
            return std::nullopt;
        auto const& request = it->second->request;
        // One secret variable rejects the whole list, not just its entry.
        for (auto const& var : request.vars.pre_request)
            if (var.secret) return std::nullopt;
        out.push_back(fingerprint_of(request, form));
    }
    return out;
}

// Starts from the whole local list and lays remote entries over it by fingerprint.
// `local_fingerprints` must run parallel to `local`, because its indexes are used as positions in
// `picks`.
std::optional<EntryPlan> plan_two_way_entries(std::vector<EntryKey> local,
                                              std::vector<std::string> const& local_fingerprints,
                                              std::vector<SavedRequest> const& remote, FingerprintForm form,
                                              bool sort) {
    EntryPlan plan;
    plan.local_keys = std::move(local);
    auto& picks = plan.picks;
    picks.reserve(plan.local_keys.size() + remote.size());
    for (std::size_t i = 0; i < plan.local_keys.size(); ++i) picks.push_back({none, i});
    std::unordered_map<std::string, std::size_t> position;
    // With an empty remote list the fingerprints are never read.
    if (!remote.empty()) {
        position.reserve(local_fingerprints.size() + remote.size());
        // The later of two equal fingerprints stands for them.
        for (std::size_t i = 0; i < local_fingerprints.size(); ++i) position[local_fingerprints[i]] = i;
    }
    for (std::size_t j = 0; j < remote.size(); ++j) {
        auto const& r = remote[j];
        auto fp = fingerprint_of(r.request, form);
        auto const at = position.find(fp);
        if (at == position.end()) {
            // Recorded so that a later remote entry with the same fingerprint meets this one and
            // is not added beside it.
            position.emplace(std::move(fp), picks.size());
            picks.push_back({j, none});
            continue;
        }
        auto& here = picks[at->second];
        // A tie keeps what is there: against a stamp of 100, a remote 100 is skipped and a remote
        // 101 goes on.
        if (stamp_of(here, remote, plan.local_keys) >= r.timestamp) continue;
        // Laid over an entry that already came from the remote.
        if (here.pulled != none) return std::nullopt;
        // The local index stays set, so applying the plan adopts the local state into the pulled
        // entry.
        here.pulled = j;
    }
    // Has to come last, as `position` holds indexes into the unsorted picks.
    if (sort) sort_newest_first(plan, remote);
    return plan;
}

// Consumes both lists. Pulled entries are moved out, so a pulled index may occur in one pick only,
// which both planners ensure.
std::vector<SavedRequest> apply_entry_plan(EntryPlan const& plan, std::vector<SavedRequest>&& pulled,
                                           std::vector<SavedRequest>&& local) {
    auto const& picks = plan.picks;
    auto uses = local_uses(picks, local.size());
    // Usually the result is this machine's list with a few entries
    // replaced: then only those are touched, as entries are large.
    if (replaces_in_place(picks, uses)) {
        for (std::size_t k = 0; k < picks.size(); ++k) {
            auto const& p = picks[k];
            if (p.pulled == none) continue;
            if (p.local == none)
                local[k] = std::move(pulled[p.pulled]);
            else
                local[k] = adopted(std::move(pulled[p.pulled]), local[k]);
        }
        return std::move(local);
    }
    std::vector<SavedRequest> out;
    out.reserve(picks.size());
    for (auto const& p : picks) {
        if (p.local == none) {
            out.push_back(std::move(pulled[p.pulled]));
        } else if (p.pulled == none) {
            // Taken whole at its last use, copied before.
            out.push_back(--uses[p.local] == 0 ? std::move(local[p.local]) : SavedRequest(local[p.local]));
        } else {
            // This pick only reads the local entry but has to count down too, otherwise a later
            // plain use would never see zero and would copy it.
            --uses[p.local];
            out.push_back(adopted(std::move(pulled[p.pulled]), local[p.local]));
        }
    }
    return out;
}

collection::EntryList apply_entry_plan(EntryPlan const& plan, std::vector<SavedRequest>&& pulled,
                                       collection::EntryList&& local) {
    auto const& picks = plan.picks;
    if (replaces_in_place(picks, local_uses(picks, local.size()))) {
        for (std::size_t k = 0; k < picks.size(); ++k) {
            auto const& p = picks[k];
            if (p.pulled == none) continue;
            local.set(k, p.local == none ? std::move(pulled[p.pulled])
                                         : adopted(std::move(pulled[p.pulled]), local[k]));
        }
        return std::move(local);
    }
    // No use counts are kept from here on, because this overload does not move local entries out
    // of the list.
    collection::EntryList out;
    out.reserve(picks.size());
    for (auto const& p : picks) {
        if (p.local == none)
            out.push_back(std::move(pulled[p.pulled]));
        else if (p.pulled == none)
            out.push_back(local.entries()[p.local]);
        else
            out.push_back(adopted(std::move(pulled[p.pulled]), local[p.local]));
    }
    return out;
}

}  // namespace domain::sync
