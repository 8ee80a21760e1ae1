/*
 * Flattens the favorites and the collection tree into the rows the sidebar draws, and filters them
 * and the history by the query. Rows and keys grow in step, while `paths` is one pool of child
 * indexes shared by the tree rows. Each folder or request row holds a half-open range into that
 * pool, which resolve_row_item follows back to the item. Matching is a plain substring test, so
 * queries should come from normalise_query. The label functions at the end estimate text width
 * from a fixed width per character.
 */
#include "app/library/sidebar_rows.h"

#include <algorithm>
#include <cmath>

#include "app/collection_menu/stable_hash.h"
#include "domain/collection/tree.h"

namespace app::library {

using app::collection_menu::stable_hash;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::persistence::SidebarView;

namespace {

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters pass unchanged, so an
// accented capital matches only itself.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = ascii_lower(c);
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Appends row and key together, so keys[i] belongs to rows[i]. The prefix tells apart rows that
// share an id, such as a collection's header and its empty message.
void push(SidebarRows& out, SidebarRow row, std::string_view prefix, std::string_view key,
          RowSink* sink = nullptr, CollectionItem const* item = nullptr,
          RequestCollection const* collection = nullptr) {
    out.rows.push_back(row);
    out.keys.push_back(stable_hash(prefix, key));
    if (sink) sink->pushed(row, item, collection);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The byte offset after the first `chars` characters.
std::size_t utf8_prefix(std::string_view text, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stops on the first byte of the next character, so a cut never splits one: two
            // characters of "aéb" end at offset 3. A shorter text gives its full size.
            if (seen == chars) return i;
            ++seen;
        }
    }
    return text.size();
}

}  // namespace

// A query of blanks alone becomes empty, and an empty query matches everything.
std::string normalise_query(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return lowered(text);
}

// Compares bytes exactly: callers lower names beforehand, and search_text is used as stored.
bool query_in(std::string_view text, std::string_view query) {
    return query.empty() || text.find(query) != std::string_view::npos;
}

bool any_request_matches(CollectionItem const& item, std::string_view query) {
    for (auto const& r : item.iter_requests())
        if (query_in(r.search_text, query)) return true;
    return false;
}

std::string lowered_name(std::string_view name) { return lowered(name); }

// A match on the name alone is enough for the header, but the items below are still filtered one
// by one.
bool collection_matches(RequestCollection const& c, std::string_view query) {
    return query.empty() || query_in(lowered(c.name), query) ||
           std::any_of(c.items.begin(), c.items.end(),
                       [&](auto const& item) { return any_request_matches(item, query); });
}

bool item_matches(CollectionItem const& item, std::string_view query) {
    if (query.empty()) return true;
    if (auto const* r = item.request()) return query_in(r->search_text, query);
    // A folder stays when its own name matches, even if no request in it does.
    return query_in(lowered(item.name()), query) || any_request_matches(item, query);
}

// `path` holds the indexes from the collection's top items down to the current one. Each item adds
// its index before recursing and removes it afterwards, so the caller gets the vector back as it
// was.
void push_folder_rows(std::vector<CollectionItem> const& items, std::size_t collection,
                      std::string_view query, std::size_t depth, std::vector<std::uint32_t>& path,
                      SidebarRows& out, std::set<std::string> const& expanded, RowSink* sink) {
    // The order yields indexes into `items`, not drawn positions, and these go into the path,
    // because resolve_row_item indexes the unsorted vector.
    for (auto i : domain::collection::listing_order(items)) {
        if (!item_matches(items[i], query)) continue;
        auto const& item = items[i];
        path.push_back(static_cast<std::uint32_t>(i));
        auto const begin = static_cast<std::uint32_t>(out.paths.size());
        // The whole path is copied for each row: with 5 entries in the pool, path 2, 0 is stored
        // at 5 and 6 and the row gets the range 5 to 7.
        out.paths.insert(out.paths.end(), path.begin(), path.end());
        SidebarRow row{.depth = static_cast<std::uint16_t>(depth),
                       .index = static_cast<std::uint32_t>(collection),
                       .path = {begin, static_cast<std::uint32_t>(out.paths.size())}};
        if (auto const* f = item.folder()) {
            row.kind = RowKind::Folder;
            push(out, row, "folder", f->id, sink, &item);
            // A query does not unfold anything: a folded folder with a matching request shows just
            // its own row.
            if (expanded.contains(f->id)) {
                if (!f->children.empty()) {
                    push_folder_rows(f->children, collection, query, depth + 1, path, out, expanded, sink);
                } else {
                    push(out,
                         {.kind = RowKind::Message,
                          .depth = static_cast<std::uint16_t>(depth + 1),
                          .text = kEmptyFolder},
                         "folder-empty", f->id, sink);
                }
            }
        } else {
            row.kind = RowKind::Request;
            push(out, row, "request", item.request()->id, sink, &item);
        }
        path.pop_back();
    }
}

// Gives indexes into the full list. A project id that is not in the list gives none; the project
// view without an id falls through to all collections.
std::vector<std::size_t> shown_collections(RowInputs const& in) {
    std::vector<std::size_t> out;
    auto const& list = *in.collections;
    if (in.view == SidebarView::project && in.project_id) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].id == *in.project_id) {
                out.push_back(i);
                break;
            }
        return out;
    }
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(i);
    return out;
}

void push_favorite_rows(RowInputs const& in, SidebarRows& out) {
    if (in.view == SidebarView::project) return;
    auto const q = in.query;
    auto const& favs = *in.favorites;
    // The word itself counts as a match, so "fav" keeps the header even when no favorite matches;
    // the favorites below are still tested singly.
    bool show =
        q.empty() || query_in("favorites", q) ||
        std::any_of(favs.begin(), favs.end(), [&](auto const& f) { return query_in(f.search_text, q); });
    if (!show) return;
    push(out, {.kind = RowKind::FavoritesHeader}, "favorites-header", "");
    // The favorites section shares the expansion set with collections and folders, under an id of
    // its own.
    if (!in.expanded->contains(std::string(kFavoritesId))) return;
    if (favs.empty()) {
        push(out, {.kind = RowKind::Message, .favorites = true, .depth = 1, .text = kNoFavorites},
             "favorites-empty", "");
        return;
    }
    // The row index is the position among all favorites, not among the matches: if only 0 and 3
    // match, the rows carry 0 and 3.
    for (std::size_t i = 0; i < favs.size(); ++i)
        if (query_in(favs[i].search_text, q))
            push(out, {.kind = RowKind::Favorite, .index = static_cast<std::uint32_t>(i)}, "favorite",
                 favs[i].id);
}

void push_collection_rows(RowInputs const& in, SidebarRows& out, RowSink* sink) {
    auto const q = in.query;
    bool const project = in.view == SidebarView::project;
    auto const chosen = shown_collections(in);
    // While loading, the project view shows four placeholders, even when the project's collection
    // is already in the list.
    if (in.loading && project) {
        push(out, {.kind = RowKind::Skeleton, .index = 0}, "collections-skeleton", "project-0", sink);
        for (std::size_t i = 1; i < 4; ++i)
            push(out, {.kind = RowKind::Skeleton, .index = static_cast<std::uint32_t>(i)},
                 "collections-skeleton", "project-req-" + std::to_string(i - 1), sink);
        return;
    }
    // Outside the project view, collections already known keep their headers during loading, and
    // placeholders stand in only when there are none.
    if (in.loading && chosen.empty()) {
        for (std::size_t i = 0; i < 3; ++i)
            push(out, {.kind = RowKind::Skeleton, .index = static_cast<std::uint32_t>(i)},
                 "collections-skeleton", std::to_string(i), sink);
        return;
    }
    if (chosen.empty()) {
        push(out, {.kind = RowKind::CollectionsEmpty}, "collections-empty", "", sink);
        return;
    }
    auto const& list = *in.collections;
    for (std::size_t position = 0; position < chosen.size(); ++position) {
        auto const& c = list[chosen[position]];
        // Project positions count within the choice, which is the shown list.
        std::size_t const i = project ? position : chosen[position];
        if (!collection_matches(c, q)) continue;
        bool show_children = true;
        if (!project) {
            push(out, {.kind = RowKind::CollectionHeader, .index = static_cast<std::uint32_t>(i)},
                 "collection", c.id, sink, nullptr, &c);
            // Children wait until loading ends, even for an expanded collection.
            show_children = !in.loading && in.expanded->contains(c.id);
        }
        if (!show_children) continue;
        if (c.items.empty()) {
            push(out,
                 {.kind = RowKind::Message,
                  .depth = static_cast<std::uint16_t>(project ? 0 : 1),
                  .text = project ? kNoProjectRequests : kEmptyCollection},
                 "collection-empty", c.id, sink);
            continue;
        }
        // The project view draws no header, so its top items start at depth 0 instead of 1.
        std::vector<std::uint32_t> path;
        push_folder_rows(c.items, i, q, project ? 0 : 1, path, out, *in.expanded, sink);
    }
}

// Favorites come first, so a collection row's position in the result includes the favorite rows
// above it.
SidebarRows build_collection_rows(RowInputs const& in) {
    SidebarRows out;
    push_favorite_rows(in, out);
    push_collection_rows(in, out);
    return out;
}

CollectionItem const* resolve_row_item(RequestCollection const& collection, SidebarRow const& row,
                                       std::vector<std::uint32_t> const& paths) {
    // An empty range or one reaching past the pool has no item. Together with the checks in the
    // loop, this makes a row that no longer fits the tree resolve to null.
    if (row.path.second > paths.size() || row.path.first >= row.path.second) return nullptr;
    auto const* items = &collection.items;
    CollectionItem const* item = nullptr;
    for (std::size_t k = row.path.first; k < row.path.second; ++k) {
        auto const at = paths[k];
        if (!items || at >= items->size()) return nullptr;
        item = &(*items)[at];
        auto const* f = item->folder();
        // A request has no children, so a path that continues below one ends in null at the next
        // step.
        items = f ? &f->children : nullptr;
    }
    if (!item) return nullptr;
    // The indexes may lead to an item of the other kind than the row was built for; that counts as
    // no item.
    if (row.kind == RowKind::Folder && !item->is_folder()) return nullptr;
    if (row.kind == RowKind::Request && !item->is_request()) return nullptr;
    return item;
}

// The pointers refer into `history` and hold only while its entries stay in place.
std::vector<SavedRequest const*> filtered_history(domain::collection::EntryList const& history,
                                                  std::string_view query) {
    std::vector<SavedRequest const*> out;
    for (auto const& h : history)
        if (query_in(h.search_text, query)) out.push_back(&h);
    return out;
}

// The zero bytes keep neighbouring parts apart: id "a" with name "bc" differs from id "ab" with
// name "c". is_history_row_key takes the same layout apart, so the two must change together.
std::string history_row_key(SavedRequest const& entry, bool label_by_endpoint) {
    std::string key = entry.id;
    key += '\0';
    key += entry.name;
    key += '\0';
    key += entry.endpoint_label;
    key += '\0';
    key += label_by_endpoint ? "true" : "false";
    return key;
}

bool is_history_row_key(std::string_view key, SavedRequest const& entry, bool label_by_endpoint) {
    for (std::string_view part :
         {std::string_view(entry.id), std::string_view(entry.name), std::string_view(entry.endpoint_label)}) {
        // The size test comes before the index, since a key that ends with this part has no
        // separator to read.
        if (!key.starts_with(part) || key.size() == part.size() || key[part.size()] != '\0') return false;
        key.remove_prefix(part.size() + 1);
    }
    return key == (label_by_endpoint ? "true" : "false");
}

std::string truncate_sidebar_label(std::string_view text, TruncateInputs const& in) {
    auto const n = utf8_length(text);
    float const w = in.compact ? 7.2f : 7.8f;
    float base = in.compact ? 58.0f : 88.0f;
    if (in.overflow) base += 8;
    float const avail = in.sidebar_width - base - in.inset;
    // With width 260, not compact, no overflow and no inset, 172 is available: 22 characters take
    // 171.6 and fit, 23 take 179.4 and do not.
    if (static_cast<float>(n) * w <= avail + 1) return std::string(text);
    // One of the k places goes to the ellipsis: in the same sidebar k is 22, so 21 characters are
    // kept. At least 1 here means that a very narrow sidebar still gets the ellipsis alone.
    auto const k = std::max<long>(1, static_cast<long>(std::floor((avail + 1) / w)));
    std::string out(text.substr(0, utf8_prefix(text, static_cast<std::size_t>(k - 1))));
    out += "\u2026";
    return out;
}

// Uses the widths of truncate_sidebar_label without the inset, so the numbers must stay equal in
// both. Compact with overflow at width 200 leaves 135: 18 characters take 129.6 and fit, 19 take
// 136.8 and are cut.
bool label_cut_off(std::size_t chars, float sidebar_width, bool compact, bool overflow) {
    float const w = compact ? 7.2f : 7.8f;
    float r = compact ? 58.0f : 88.0f;
    if (overflow) r += 8;
    return static_cast<float>(chars) * w > sidebar_width - r + 1;
}

}  // namespace app::library
