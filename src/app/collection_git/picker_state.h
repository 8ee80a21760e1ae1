// The branch and stash picker's bookkeeping that needs no application: the
// keys that name rows independently of their position, the memo cells that
// hand out one shared row list per input, the key-hint texts, and the
// default branch a new branch may start from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/picker_match.h"

namespace app::collection_git {

using BranchRows = std::shared_ptr<std::vector<BranchPickerRow> const>;
using StashRows = std::shared_ptr<std::vector<StashPickerRow> const>;

struct BranchRowsKey {
    std::uint64_t generation = 0;
    std::size_t branches = 0;
    std::size_t local_branches = 0;
    BranchFilter filter = BranchFilter::All;
    std::string query;
    std::optional<std::string> remote_url;
    friend bool operator==(BranchRowsKey const&, BranchRowsKey const&) = default;
};

struct StashRowsKey {
    std::uint64_t generation = 0;
    std::size_t stashes = 0;
    std::string query;
    friend bool operator==(StashRowsKey const&, StashRowsKey const&) = default;
};

// One built list and the key it was built for; an equal key gives the same
// list without building it again.
template <class Key, class Row>
struct RowMemo {
    std::optional<Key> key;
    std::shared_ptr<std::vector<Row> const> rows;

    template <class Build>
    std::shared_ptr<std::vector<Row> const> get(Key k, Build&& build) {
        if (key && rows && *key == k) return rows;
        rows = std::make_shared<std::vector<Row> const>(build());
        key = std::move(k);
        return rows;
    }
};

// Which picker list a key was computed for, and the hash of its inputs.
struct PickerListKey {
    bool stashes = false;
    std::uint64_t hash = 0;
    friend bool operator==(PickerListKey const&, PickerListKey const&) = default;
};

// The new branch's name as offered and the branch it starts from.
struct DefaultBranchChoice {
    std::string name;
    std::string start;
    friend bool operator==(DefaultBranchChoice const&, DefaultBranchChoice const&) = default;
};

namespace picker_state {

std::string branch_row_key(BranchPickerRow const& row);
std::string stash_row_key(StashPickerRow const& row);
std::string key_hint_label(bool ctrl, bool alt, bool shift, bool platform, std::string_view key);
std::optional<DefaultBranchChoice> preferred_default_branch(std::vector<GitBranchInfo> const& branches,
                                                            DefaultBranchHints const& hints);

}  // namespace picker_state
}  // namespace app::collection_git
