// The rows of the sidebar's lists, built fresh each frame from the model:
// the `SidebarRow` descriptors of the Collections and Project views with
// their 64-bit keys and the shared index paths (`build_collection_rows`,
// `push_folder_rows`), the History view's entries and keys, the search
// text's normal form, label truncation to the column width and the key
// splice that keeps a virtual list's measured rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/collection/entry_list.h"
#include "domain/collection/model.h"
#include "domain/persistence/session.h"
#include "platform/ui/list.h"

namespace app::library {

inline constexpr std::string_view kFavoritesId = "__favorites__";
inline constexpr std::string_view kNoFavorites = "No favorites yet. Use the star to add one.";
inline constexpr std::string_view kEmptyCollection = "Empty collection.";
inline constexpr std::string_view kNoProjectRequests = "No project requests found.";
inline constexpr std::string_view kEmptyFolder = "Empty folder.";

enum class RowKind : std::uint8_t {
    FavoritesHeader = 0,
    Favorite = 1,
    CollectionsEmpty = 2,
    Skeleton = 3,
    CollectionHeader = 4,
    Folder = 5,
    Request = 6,
    Message = 7,
};

// Kept small: a large list's rows are copied for every key of a search.
// Counts and indices fit 32 bits and the depth 16: a tree that deep would
// run the walk out of stack long before.
struct SidebarRow {
    RowKind kind = RowKind::Message;
    // Message rows: the favourites flag.
    bool favorites = false;
    std::uint16_t depth = 0;
    // Favourite, skeleton or collection index; the collection position for
    // folder and request rows.
    std::uint32_t index = 0;
    // [begin, end) of the index path in `SidebarRows::paths`.
    std::pair<std::uint32_t, std::uint32_t> path;
    // Message rows: the text.
    std::string_view text;

    bool operator==(SidebarRow const&) const = default;
};

struct SidebarRows {
    std::vector<SidebarRow> rows;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> paths;
};

// What the row builder reads of the application.
struct RowInputs {
    domain::persistence::SidebarView view = domain::persistence::SidebarView::collections;
    // Already trimmed and lowered (`normalise_query`).
    std::string_view query;
    domain::collection::EntryList const* favorites = nullptr;
    std::vector<domain::collection::RequestCollection> const* collections = nullptr;
    std::set<std::string> const* expanded = nullptr;
    bool loading = false;
    std::optional<std::string_view> project_id;
};

// Trimmed of white space at both ends, A-Z lowered, nothing else changed.
std::string normalise_query(std::string_view text);
// The byte-for-byte substring test; an empty query is in every text.
bool query_in(std::string_view text, std::string_view query);

// The collections the view shows: all, or the project's one.
std::vector<std::size_t> shown_collections(RowInputs const& in);

// The favourites section (none in the Project view), then the collections.
SidebarRows build_collection_rows(RowInputs const& in);
void push_favorite_rows(RowInputs const& in, SidebarRows& out);

// Told of each row as it is pushed, with the folder or request it shows or
// the collection of a header: what a caller keeps of the item is read while
// the walk has it at hand, not looked up again from far in memory.
class RowSink {
public:
    virtual void pushed(SidebarRow const& row, domain::collection::CollectionItem const* item,
                        domain::collection::RequestCollection const* collection) = 0;

protected:
    ~RowSink() = default;
};

void push_collection_rows(RowInputs const& in, SidebarRows& out, RowSink* sink = nullptr);

// Appends the rows of one item list, folders first, into expanded folders.
void push_folder_rows(std::vector<domain::collection::CollectionItem> const& items, std::size_t collection,
                      std::string_view query, std::size_t depth, std::vector<std::uint32_t>& path,
                      SidebarRows& out, std::set<std::string> const& expanded, RowSink* sink = nullptr);

// Whether a folder or request of the tree passes the search.
bool item_matches(domain::collection::CollectionItem const& item, std::string_view query);
// Whether any request below the item (or the request itself) does.
bool any_request_matches(domain::collection::CollectionItem const& item, std::string_view query);
// Whether a collection's header shows: its name or any of its requests.
bool collection_matches(domain::collection::RequestCollection const& c, std::string_view query);
// A folder or collection name as the search compares it: A-Z lowered.
std::string lowered_name(std::string_view name);

// The item a folder or request row's path leads to in `collection`, when
// it still resolves to that kind.
domain::collection::CollectionItem const* resolve_row_item(
    domain::collection::RequestCollection const& collection, SidebarRow const& row,
    std::vector<std::uint32_t> const& paths);

// The history entries whose search key holds the query, in list order.
std::vector<domain::collection::SavedRequest const*> filtered_history(
    domain::collection::EntryList const& history, std::string_view query);

// The history row's identity: id, name, endpoint label and the labelling
// flag, NUL-separated.
std::string history_row_key(domain::collection::SavedRequest const& entry, bool label_by_endpoint);
// Whether `key` is that key, read in place.
bool is_history_row_key(std::string_view key, domain::collection::SavedRequest const& entry,
                        bool label_by_endpoint);

struct TruncateInputs {
    float sidebar_width = 0;
    bool compact = false;
    float inset = 0;
    bool overflow = false;
};
std::string truncate_sidebar_label(std::string_view text, TruncateInputs const& in);
// Whether a label of `chars` characters is cut at the card's width test.
bool label_cut_off(std::size_t chars, float sidebar_width, bool compact, bool overflow);

// Compares the new keys with the stored ones, splices the list state over
// the changed middle and stores the new keys.
template <class Key>
void splice_rows(platform::ui::ListState& state, std::vector<Key>& stored, std::vector<Key> const& fresh) {
    std::size_t const m = stored.size();
    std::size_t const n_new = fresh.size();
    std::size_t p = 0;
    while (p < m && p < n_new && stored[p] == fresh[p]) ++p;
    std::size_t s = 0;
    while (s < m - p && s < n_new - p && stored[m - 1 - s] == fresh[n_new - 1 - s]) ++s;
    std::size_t const held = state.item_count();
    bool const unchanged = held == n_new && p == m - s && p == n_new - s;
    if (!unchanged) {
        // A first fill starts at the top; a splice at 0 would keep the old
        // top item and land at the end.
        if (held != m || m == 0) {
            state.reset(n_new);
        } else {
            // A list shown from its start goes on showing from its start, so
            // rows that arrive on top are seen.
            bool const at_start = state.logical_scroll_top() == platform::ui::ListOffset{};
            state.splice(p, m - s, n_new - p - s);
            if (at_start) state.scroll_to({});
        }
    }
    // Most frames change nothing: the keys are not copied again.
    if (p + s != m || m != n_new) stored = fresh;
}

}  // namespace app::library
