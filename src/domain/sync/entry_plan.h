// Laying this machine's history or favourites over a merged list by plan.
// The plan says, for each entry of the result, whether it is this
// machine's entry, the pulled one, or the pulled one adopted against this
// machine's (`adopt_local_state`). It needs only the ids and time stamps of
// this machine's list, so a background job can work it out; the UI thread
// checks its list still has those ids and stamps (`keys_match`) and then
// only moves entries into place (`apply_entry_plan`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/sync/merge.h"
#include "domain/sync/reconcile.h"

namespace domain::sync {

struct EntryKey {
    std::string id;
    std::uint64_t timestamp = 0;
    bool operator==(EntryKey const&) const = default;
};

std::vector<EntryKey> entry_keys(std::vector<SavedRequest> const& list);
std::vector<EntryKey> entry_keys(collection::EntryList const& list);
bool keys_match(std::vector<EntryKey> const& keys, std::vector<SavedRequest> const& list);
bool keys_match(std::vector<EntryKey> const& keys, collection::EntryList const& list);

struct EntryPick {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    // Index in the pulled list, or none.
    std::size_t pulled = none;
    // Index in this machine's list, or none.
    std::size_t local = none;
};

struct EntryPlan {
    // What this machine's list was when the plan was made.
    std::vector<EntryKey> local_keys;
    // The result, in order.
    std::vector<EntryPick> picks;
};

// The plan of `restore_local_entries` over this machine's list as `local`
// gives it; with `newest_first`, the result sorted as `newest_first` sorts.
EntryPlan plan_restore_local_entries(std::vector<SavedRequest> const& merged, ExportedEntries const& exported,
                                     std::vector<EntryKey> local, bool newest_first);

// The fingerprints of the entries `keys` name, in their order, taken from
// stored copies of them (which lack secret values); none when a key has no
// copy with its id and stamp, an id repeats, or a copy holds a secret
// request variable (its empty value would change the fingerprint).
std::optional<std::vector<std::string>> fingerprints_of_copies(std::vector<EntryKey> const& keys,
                                                               std::vector<SavedRequest> const& copies,
                                                               FingerprintForm form);

// The plan of `merge_list_two_way(local, remote, form, sort)`, the local
// side given by the keys and fingerprints of its entries (no fingerprints
// are needed when `remote` is empty); none when a remote entry would be
// laid over another remote one (the caller merges itself then).
std::optional<EntryPlan> plan_two_way_entries(std::vector<EntryKey> local,
                                              std::vector<std::string> const& local_fingerprints,
                                              std::vector<SavedRequest> const& remote, FingerprintForm form,
                                              bool sort);

// The result of `plan`, taking entries out of both lists; `local` must
// still match the plan's keys. An adopted entry has its derived texts
// recomputed. When the result is `local` with some entries replaced, it is
// `local` itself.
std::vector<SavedRequest> apply_entry_plan(EntryPlan const& plan, std::vector<SavedRequest>&& pulled,
                                           std::vector<SavedRequest>&& local);

// The same over this machine's shared entries, which go into the result
// as they are, however often it picks them.
collection::EntryList apply_entry_plan(EntryPlan const& plan, std::vector<SavedRequest>&& pulled,
                                       collection::EntryList&& local);

}  // namespace domain::sync
