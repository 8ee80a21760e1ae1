#include "app/library/collection_rows_memo.h"

#include <algorithm>

namespace app::library {

using domain::collection::RequestCollection;
using domain::persistence::SidebarView;
using Test = UnfilteredRows::Test;

namespace {

bool is_container(RowKind kind) { return kind == RowKind::CollectionHeader || kind == RowKind::Folder; }

std::string_view keep_name(UnfilteredRows& out, std::string_view name) {
    out.names.push_back(std::make_unique<std::string>(lowered_name(name)));
    return *out.names.back();
}

bool collection_has_match(RequestCollection const& c, std::string_view query) {
    return std::any_of(c.items.begin(), c.items.end(),
                       [&](auto const& item) { return any_request_matches(item, query); });
}

// Rows whose own test is known without a search; a container's is only
// known from the rows below it.
bool shown_row(UnfilteredRows const& u, std::size_t i, std::string_view query,
               std::vector<std::uint8_t> const& matched, std::vector<std::uint8_t> const& shown,
               bool project_shown) {
    auto const& t = u.tests[i];
    auto const kind = u.rows.rows[i].kind;
    if (kind == RowKind::Skeleton || kind == RowKind::CollectionsEmpty) return true;
    bool const parent_shown =
        t.parent == UnfilteredRows::kNoParent ? (!u.project || project_shown) : shown[t.parent] != 0;
    switch (kind) {
        case RowKind::Request: return parent_shown && matched[i];
        case RowKind::Folder: return parent_shown && (matched[i] || query_in(t.text, query));
        case RowKind::CollectionHeader: return matched[i] || query_in(t.text, query);
        default: return parent_shown;
    }
}

}  // namespace

UnfilteredRows build_unfiltered_rows(RowInputs const& in, UnfilteredRows const* last) {
    UnfilteredRows out;
    RowInputs all = in;
    all.query = "";
    // Each row's item as the walk passed it: looked up again from the paths,
    // each item would be read from memory a second time.
    std::vector<domain::collection::CollectionItem const*> row_items;
    // Grown from empty, the lists of a large tree are copied over and over
    // into fresh memory; a rebuild mostly has about as many rows as before.
    if (last) {
        out.rows.rows.reserve(last->rows.rows.size());
        out.rows.keys.reserve(last->rows.keys.size());
        out.rows.paths.reserve(last->rows.paths.size());
        row_items.reserve(last->rows.rows.size());
    }
    push_collection_rows(all, out.rows, &row_items);
    if (out.rows.rows.size() < out.rows.rows.capacity() / 2) {
        out.rows.rows.shrink_to_fit();
        out.rows.keys.shrink_to_fit();
        out.rows.paths.shrink_to_fit();
    }
    out.project = in.view == SidebarView::project;
    auto const chosen = shown_collections(in);
    auto const& list = *in.collections;
    auto collection_at = [&](std::size_t index) -> RequestCollection const* {
        if (out.project) return index < chosen.size() ? &list[chosen[index]] : nullptr;
        return index < list.size() ? &list[index] : nullptr;
    };
    if (out.project && !chosen.empty()) out.project_name = lowered_name(list[chosen[0]].name);
    auto const& rows = out.rows.rows;
    out.tests.resize(rows.size());
    row_items.resize(rows.size());
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& row = rows[i];
        auto& t = out.tests[i];
        while (!open.empty() && rows[open.back()].depth >= row.depth) open.pop_back();
        if (!open.empty()) {
            t.parent = open.back();
            out.tests[open.back()].open = true;
        }
        auto const* c = collection_at(row.index);
        if (row.kind == RowKind::CollectionHeader && c) {
            t.collection = c;
            t.text = keep_name(out, c->name);
        } else if ((row.kind == RowKind::Folder || row.kind == RowKind::Request) && c) {
            if (auto const* item = row_items[i]) {
                if (auto const* r = item->request()) {
                    t.text = r->search_text;
                } else {
                    t.folder = item;
                    t.text = keep_name(out, item->name());
                }
            }
        }
        if (is_container(row.kind)) open.push_back(static_cast<std::uint32_t>(i));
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
        bool const narrowing = broader && broader->matched.size() == n;
        auto mark_up = [&](std::uint32_t p) {
            for (; p != UnfilteredRows::kNoParent && !matched[p]; p = u.tests[p].parent) matched[p] = 1;
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (narrowing && !broader->matched[i]) continue;
            auto const& t = u.tests[i];
            bool hit = false;
            if (all[i].kind == RowKind::Request)
                hit = query_in(t.text, q);
            else if (all[i].kind == RowKind::Folder && !t.open && t.folder)
                hit = any_request_matches(*t.folder, q);
            else if (all[i].kind == RowKind::CollectionHeader && !t.open && t.collection)
                hit = collection_has_match(*t.collection, q);
            if (!hit) continue;
            matched[i] = 1;
            mark_up(t.parent);
        }
    }
    bool project_shown = q.empty() || query_in(u.project_name, q);
    for (std::size_t i = 0; i < n && !project_shown; ++i)
        project_shown = u.tests[i].parent == UnfilteredRows::kNoParent && matched[i] &&
                        (all[i].kind == RowKind::Request || all[i].kind == RowKind::Folder);
    std::vector<std::uint8_t> shown(n, 0);
    auto& out_rows = *rows;
    out_rows.rows.reserve(out_rows.rows.size() + n);
    out_rows.keys.reserve(out_rows.keys.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!q.empty() && !shown_row(u, i, q, matched, shown, project_shown)) continue;
        shown[i] = 1;
        auto row = all[i];
        if (auto const [begin, end] = row.path; begin != end) {
            row.path = {out_rows.paths.size(), out_rows.paths.size() + (end - begin)};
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
    auto const same_list = !memo.collections.owner_before(list) && !list.owner_before(memo.collections) &&
                           !memo.collections.expired();
    std::optional<std::string> const project =
        in.project_id ? std::optional<std::string>(std::string(*in.project_id)) : std::nullopt;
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
        std::rotate(hit, hit + 1, recent.end());
        return recent.back().rows;
    }
    FilteredRows const* broader = nullptr;
    for (auto const& r : recent)
        if (query_in(in.query, r.query) && (!broader || r.query.size() > broader->query.size())) broader = &r;
    auto fresh = filter_rows(*memo.unfiltered, in, broader);
    if (recent.size() >= CollectionRowsMemo::kRecentSearches) recent.erase(recent.begin());
    recent.push_back(std::move(fresh));
    return recent.back().rows;
}

}  // namespace app::library
