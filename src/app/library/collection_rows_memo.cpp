/*
 * Keeps the sidebar's collection rows between frames and filters them by the search.
 * memo_collection_rows rebuilds the unfiltered rows when the list, its version or the folded state
 * changed, and drops the recent results with them. It then returns the recent result for the same
 * query, or has filter_rows make one, starting from the longest earlier query contained in this
 * one. The unfiltered rows hold pointers and views into the collections, so they must not be used
 * past a change of that list; the memo's comparison of list and version keeps this rule.
 */
#include "app/library/collection_rows_memo.h"

#include <algorithm>

#include "platform/ascii.h"

namespace app::library {

using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::persistence::SidebarView;

namespace {

// A folded collection has no request rows to test, so its tree is searched instead; one without
// items never matches.
bool collection_has_match(RequestCollection const& c, std::string_view query) {
    return std::any_of(c.items.begin(), c.items.end(),
                       [&](auto const& item) { return any_request_matches(item, query); });
}

// Fills the tests and texts as the rows are pushed, while each row's item
// is at hand.
class TestSink final : public RowSink {
public:
    explicit TestSink(UnfilteredRows& out) : out_(out) {}

    void pushed(SidebarRow const& row, CollectionItem const* item,
                RequestCollection const* collection) override {
        // Tests and texts grow by one entry a row, so index i means the same row in both;
        // filter_rows uses that index for the rows and keys as well.
        auto const i = static_cast<std::uint32_t>(out_.tests.size());
        auto& t = out_.tests.emplace_back();
        auto& text = out_.texts.emplace_back();
        t.kind = row.kind;
        while (!open_.empty() && open_.back().second >= row.depth) open_.pop_back();
        // After the pops the top of the stack is the nearest row of lesser depth. With a header at
        // depth 0, a folder at 1 and a request at 2, a next row at depth 1 pops the folder and
        // gets the header as its parent.
        if (!open_.empty()) {
            t.parent = open_.back().first;
            // A row below it shows that the container is expanded. One without rows below stays
            // not open, whether it is folded or empty.
            out_.tests[t.parent].open = true;
        }
        if (row.kind == RowKind::CollectionHeader && collection) {
            t.container = static_cast<std::uint32_t>(out_.containers.size());
            out_.containers.push_back({.collection = collection});
            lowered_.emplace_back(i, collection->name);
        } else if ((row.kind == RowKind::Folder || row.kind == RowKind::Request) && item) {
            if (auto const* r = item->request()) {
                // A view into the request's own text, not a copy.
                text = r->search_text;
            } else {
                t.container = static_cast<std::uint32_t>(out_.containers.size());
                out_.containers.push_back({.folder = item});
                lowered_.emplace_back(i, item->name());
            }
        }
        if (row.kind == RowKind::CollectionHeader || row.kind == RowKind::Folder)
            open_.emplace_back(i, row.depth);
    }

    // The folder and collection names lowered into one string, once it
    // holds them all and no longer moves.
    void lower_names() {
        std::size_t total = 0;
        for (auto const& [row, name] : lowered_) total += name.size();
        // Reserving the whole size first keeps the buffer in place while the loop appends. If it
        // grew midway, the views already set would point at freed memory.
        out_.names.reserve(total);
        for (auto const& [row, name] : lowered_) {
            std::size_t const begin = out_.names.size();
            for (char const c : name) out_.names.push_back(platform::ascii::to_lower(c));
            // For the names "Api" and "Users" the buffer holds "apiusers", and the views cover
            // 0..3 and 3..8.
            out_.texts[row] = std::string_view(out_.names.data() + begin, name.size());
        }
    }

private:
    UnfilteredRows& out_;
    std::vector<std::pair<std::uint32_t, std::string_view>> lowered_;
    // The containers the next row may lie under, with their depths.
    std::vector<std::pair<std::uint32_t, std::size_t>> open_;
};

// Rows whose own test is known without a search; a container's is only
// known from the rows below it.
bool shown_row(UnfilteredRows const& u, std::size_t i, std::string_view query,
               std::vector<std::uint8_t> const& matched, std::vector<std::uint8_t> const& shown,
               bool project_shown) {
    auto const& t = u.tests[i];
    auto const kind = t.kind;
    if (kind == RowKind::Skeleton || kind == RowKind::CollectionsEmpty) return true;
    // A parent's row comes before its children, so its shown flag is already settled here. In the
    // Project view a row without a parent depends on the project's own test.
    bool const parent_shown =
        t.parent == UnfilteredRows::kNoParent ? (!u.project || project_shown) : shown[t.parent] != 0;
    switch (kind) {
        case RowKind::Request: return parent_shown && matched[i];
        // A folder also shows when only its name has the query, but the requests in it still need
        // a match of their own.
        case RowKind::Folder: return parent_shown && (matched[i] || query_in(u.text(i), query));
        case RowKind::CollectionHeader: return matched[i] || query_in(u.text(i), query);
        default: return parent_shown;
    }
}

}  // namespace

UnfilteredRows build_unfiltered_rows(RowInputs const& in, UnfilteredRows const* last) {
    UnfilteredRows out;
    // A copy with its own query, so the caller's search plays no part in these rows.
    RowInputs all = in;
    all.query = "";
    out.project = in.view == SidebarView::project;
    auto const chosen = shown_collections(in);
    auto const& list = *in.collections;
    if (out.project && !chosen.empty()) out.project_name = lowered_name(list[chosen[0]].name);
    // Grown from empty, the lists of a large tree are copied over and over
    // into fresh memory; a rebuild mostly has about as many rows as before.
    if (last) {
        out.rows.rows.reserve(last->rows.rows.size());
        out.rows.keys.reserve(last->rows.keys.size());
        out.rows.paths.reserve(last->rows.paths.size());
        out.tests.reserve(last->tests.size());
        out.texts.reserve(last->texts.size());
        out.containers.reserve(last->containers.size());
    }
    TestSink sink(out);
    push_collection_rows(all, out.rows, &sink);
    sink.lower_names();
    // Sizes reserved from the last build would outlive a tree that shrank. Lists less than half
    // full are cut: 300 rows in room for 1000 are, 600 are not.
    if (out.rows.rows.size() < out.rows.rows.capacity() / 2) {
        out.rows.rows.shrink_to_fit();
        out.rows.keys.shrink_to_fit();
        out.rows.paths.shrink_to_fit();
        out.tests.shrink_to_fit();
        out.texts.shrink_to_fit();
        out.containers.shrink_to_fit();
    }
    return out;
}

FilteredRows filter_rows(UnfilteredRows const& u, RowInputs const& in, FilteredRows const* broader) {
    FilteredRows out;
    out.query = std::string(in.query);
    auto rows = std::make_shared<SidebarRows>();
    push_favorite_rows(in, *rows);
    auto const q = in.query;
    auto const& all = u.rows.rows;
    std::size_t const n = all.size();
    out.matched.assign(n, q.empty() ? 1 : 0);
    auto& matched = out.matched;
    if (!q.empty()) {
        // Row i must be the same row in both results. The size test guards that here, and the memo
        // drops its recent results on each rebuild.
        bool const narrowing = broader && broader->matched.size() == n;
        auto mark_up = [&](std::uint32_t p) {
            // A marked container has its ancestors marked already, so the climb ends at the first
            // one found marked.
            for (; p != UnfilteredRows::kNoParent && !matched[p]; p = u.tests[p].parent) matched[p] = 1;
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (narrowing && !broader->matched[i]) continue;
            auto const& t = u.tests[i];
            bool hit = false;
            if (t.kind == RowKind::Request) {
                hit = query_in(u.text(i), q);
            } else if (!t.open && t.container != UnfilteredRows::kNoContainer) {
                // Only a container without rows below is walked in the tree. An open one is marked
                // through mark_up by the requests that have rows under it.
                auto const& c = u.containers[t.container];
                if (t.kind == RowKind::Folder && c.folder)
                    hit = any_request_matches(*c.folder, q);
                else if (t.kind == RowKind::CollectionHeader && c.collection)
                    hit = collection_has_match(*c.collection, q);
            }
            if (!hit) continue;
            matched[i] = 1;
            mark_up(t.parent);
        }
    }
    bool project_shown = q.empty() || query_in(u.project_name, q);
    // A hit deep in the tree has marked its top folder by now, so looking at the rows without a
    // parent is enough.
    for (std::size_t i = 0; i < n && !project_shown; ++i)
        project_shown = u.tests[i].parent == UnfilteredRows::kNoParent && matched[i] &&
                        (u.tests[i].kind == RowKind::Request || u.tests[i].kind == RowKind::Folder);
    std::vector<std::uint8_t> shown(n, 0);
    auto& out_rows = *rows;
    out_rows.rows.reserve(out_rows.rows.size() + n);
    out_rows.keys.reserve(out_rows.keys.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!q.empty() && !shown_row(u, i, q, matched, shown, project_shown)) continue;
        shown[i] = 1;
        auto row = all[i];
        // A row holds a begin and end into the shared path list, so its part is copied and the
        // range moved. A range of 10..13 becomes 4..7 when the new list already has 4 entries, for
        // instance from the favourites.
        if (auto const [begin, end] = row.path; begin != end) {
            auto const at = static_cast<std::uint32_t>(out_rows.paths.size());
            row.path = {at, at + (end - begin)};
            out_rows.paths.insert(out_rows.paths.end(),
                                  u.rows.paths.begin() + static_cast<std::ptrdiff_t>(begin),
                                  u.rows.paths.begin() + static_cast<std::ptrdiff_t>(end));
        }
        out_rows.rows.push_back(row);
        out_rows.keys.push_back(u.rows.keys[i]);
    }
    out.rows = std::move(rows);
    return out;
}

std::shared_ptr<SidebarRows const> memo_collection_rows(
    CollectionRowsMemo& memo, RowInputs const& in,
    std::shared_ptr<std::vector<RequestCollection> const> const& list, std::uint64_t version) {
    // Neither pointer ordered before the other means they share one control block, hence one list.
    // The weak pointer keeps that block from being reused, so a new list at an old address is not
    // mistaken for the old one.
    auto const same_list = !memo.collections.owner_before(list) && !list.owner_before(memo.collections) &&
                           !memo.collections.expired();
    std::optional<std::string> const project =
        in.project_id ? std::optional<std::string>(std::string(*in.project_id)) : std::nullopt;
    // Query and favourites are missing here on purpose of the split: the unfiltered rows depend on
    // neither.
    if (!memo.unfiltered || !same_list || memo.version != version || memo.view != in.view ||
        memo.loading != in.loading || memo.project_id != project || memo.expanded != *in.expanded) {
        memo.unfiltered =
            std::make_shared<UnfilteredRows const>(build_unfiltered_rows(in, memo.unfiltered.get()));
        memo.collections = list;
        memo.version = version;
        memo.view = in.view;
        memo.loading = in.loading;
        memo.project_id = project;
        memo.expanded = *in.expanded;
        memo.recent.clear();
    }
    auto const& favs = *in.favorites;
    bool same_favorites = memo.favorites.size() == favs.size();
    // Compared in order, so favourites that only swapped places count as a change too. That drops
    // the finished results but keeps the unfiltered rows.
    for (std::size_t i = 0; same_favorites && i < favs.size(); ++i)
        same_favorites =
            memo.favorites[i].first == favs[i].id && memo.favorites[i].second == favs[i].search_text;
    if (!same_favorites) {
        memo.favorites.clear();
        for (auto const& f : favs) memo.favorites.emplace_back(f.id, f.search_text);
        memo.recent.clear();
    }
    auto& recent = memo.recent;
    auto hit = std::find_if(recent.begin(), recent.end(), [&](auto const& r) { return r.query == in.query; });
    if (hit != recent.end()) {
        // Makes the hit the newest: with a, b, c held and a hit on a, the order becomes b, c, a.
        std::rotate(hit, hit + 1, recent.end());
        return recent.back().rows;
    }
    FilteredRows const* broader = nullptr;
    // An earlier query qualifies when it occurs inside the new one, and the longest is taken
    // because it has ruled out more. For "users", an earlier "user" is preferred to "us".
    for (auto const& r : recent)
        if (query_in(in.query, r.query) && (!broader || r.query.size() > broader->query.size())) broader = &r;
    auto fresh = filter_rows(*memo.unfiltered, in, broader);
    // The pointer broader leads into recent, so nothing may be erased before filter_rows is done.
    // With 8 results held the oldest goes, and the count stays at 8.
    if (recent.size() >= CollectionRowsMemo::kRecentSearches) recent.erase(recent.begin());
    recent.push_back(std::move(fresh));
    return recent.back().rows;
}

}  // namespace app::library
