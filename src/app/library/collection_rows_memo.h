// The Collections and Project rows as a frame takes them
// (`memo_collection_rows`): the unfiltered rows are built once for a list,
// its version and the folded state; a search then keeps the rows that pass
// it in one pass over them, testing only requests a broader earlier search
// kept, and the results of recent searches are kept so that clearing a
// search one key at a time builds nothing. The rows are always those
// `build_collection_rows` gives for the same inputs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/library/sidebar_rows.h"

namespace app::library {

// The rows with an empty search, less the favourites section, and what
// filtering each of them needs. A search reads every row's test and text,
// so they are kept small and apart from the rows and from the tree, whose
// items are over a kilobyte each.
struct UnfilteredRows {
    static constexpr std::uint32_t kNoParent = UINT32_MAX;
    static constexpr std::uint32_t kNoContainer = UINT32_MAX;
    struct Test {
        // The folder or collection header row it lies under.
        std::uint32_t parent = kNoParent;
        // A folder's or header's place in `containers`.
        std::uint32_t container = kNoContainer;
        RowKind kind = RowKind::Message;
        // Its children are rows of their own (an expanded container).
        bool open = false;
    };
    // What a folded folder or collection's search walks.
    struct Container {
        domain::collection::CollectionItem const* folder = nullptr;
        domain::collection::RequestCollection const* collection = nullptr;
    };
    SidebarRows rows;
    std::vector<Test> tests;
    // Each row's text: a request's search text, the lowered name of a
    // folder or collection (in `names`, whose storage moves with it),
    // nothing for the others.
    std::vector<std::string_view> texts;
    std::vector<char> names;
    std::vector<Container> containers;
    // The Project view: its rows at depth 0 lie under the collection, which
    // has no row; its lowered name.
    bool project = false;
    std::string project_name;

    std::string_view text(std::size_t row) const { return texts[row]; }

    // Moved, `names` keeps its storage; a copy's texts would be the
    // original's.
    UnfilteredRows() = default;
    UnfilteredRows(UnfilteredRows&&) = default;
    UnfilteredRows& operator=(UnfilteredRows&&) = default;
    UnfilteredRows(UnfilteredRows const&) = delete;
    UnfilteredRows& operator=(UnfilteredRows const&) = delete;
};

// The rows of one search and which rows passed its tests: a request's own
// match, a container's "some request below matches".
struct FilteredRows {
    std::string query;
    std::vector<std::uint8_t> matched;
    std::shared_ptr<SidebarRows const> rows;
};

// The last inputs and what was built from them. The list is compared by
// identity and version, never held.
struct CollectionRowsMemo {
    static constexpr std::size_t kRecentSearches = 8;
    std::weak_ptr<std::vector<domain::collection::RequestCollection> const> collections;
    std::uint64_t version = 0;
    domain::persistence::SidebarView view = domain::persistence::SidebarView::collections;
    std::set<std::string> expanded;
    bool loading = false;
    std::optional<std::string> project_id;
    // Each favourite's id and search text.
    std::vector<std::pair<std::string, std::string>> favorites;
    std::shared_ptr<UnfilteredRows const> unfiltered;
    // Newest last.
    std::vector<FilteredRows> recent;
};

// `last`: the rows built before, whose sizes the new lists start from.
UnfilteredRows build_unfiltered_rows(RowInputs const& in, UnfilteredRows const* last = nullptr);

// The rows of `unfiltered` that pass `in.query`, with the favourites
// section in front. `broader` is an earlier result whose query is part of
// this one: what it did not match cannot match now.
FilteredRows filter_rows(UnfilteredRows const& unfiltered, RowInputs const& in, FilteredRows const* broader);

// `build_collection_rows` of `in`, whose collections are `list` at
// `version`, from what the memo holds when it can.
std::shared_ptr<SidebarRows const> memo_collection_rows(
    CollectionRowsMemo& memo, RowInputs const& in,
    std::shared_ptr<std::vector<domain::collection::RequestCollection> const> const& list,
    std::uint64_t version);

}  // namespace app::library
