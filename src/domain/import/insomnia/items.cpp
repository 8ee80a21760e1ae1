/*
 * Sorts the resources of either export format into one tree of `InsomniaItem`s that point into the
 * parsed document. Format 4 lists come out of `ChildrenMap` by parent id, format 5 lists out of
 * nested "children" arrays; both are sorted, then walked depth first with a stack of `Frame`s
 * instead of recursion. Taking a format 4 list removes it, so a chain of parent ids that loops
 * ends at an empty list, and lists that no walk reached can still be asked for afterwards. The map
 * therefore has to be filled before the first walk.
 */
#include "domain/import/insomnia/items.h"

#include <algorithm>
#include <cmath>

#include "domain/import/fields.h"
#include "domain/import/tree.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using Kind = InsomniaItem::Kind;

// Anything but a number counts as 0, so such entries sort after negative keys and before positive
// ones.
double number_or_zero(Value const& v) {
    if (!v.is_number()) return 0;
    double d = v.to_double();
    // A YAML .nan would leave the order undefined.
    return std::isnan(d) ? 0 : d;
}

// Where a walk appends the items of one entry list.
struct Frame {
    std::vector<Value const*> entries;
    std::size_t next = 0;
    // The top list, or the `children` of the folder that opened this frame; not owned.
    std::vector<InsomniaItem>* out = nullptr;
};

// The item keeps `label` as a view, so its text must outlive the tree; the callers here pass
// string literals.
InsomniaItem skipped(Value const& entry, std::string_view label) {
    InsomniaItem item;
    item.kind = Kind::skipped;
    item.entry = &entry;
    item.label = label;
    return item;
}

InsomniaItem of_kind(Value const& entry, Kind kind) {
    InsomniaItem item;
    item.kind = kind;
    item.entry = &entry;
    return item;
}

// The format 5 kind of an entry that has no "children" array.
InsomniaItem v5_leaf(Value const& entry) {
    // The order of the tests matters: an entry with the id "ws-req_1" and a "method" member is
    // skipped as WebSocket, because the check for a method comes after the three skipped kinds.
    auto id = item_id(entry);
    if (id.starts_with("greq_")) return skipped(entry, "gRPC");
    if (entry.find("protoFileId")) return skipped(entry, "gRPC");
    if (id.starts_with("ws-req_")) return skipped(entry, "WebSocket");
    if (id.starts_with("socketio-req_")) return skipped(entry, "Socket.IO");
    if (entry.find("method") || id.starts_with("req_")) return of_kind(entry, Kind::request);
    return skipped(entry, "unrecognised");
}

// Elements that are not objects are dropped. The pointers lead into `elements`, which must stay
// unchanged while the tree is in use.
std::vector<Value const*> v5_entries(platform::json::Array const& elements) {
    std::vector<Value const*> entries;
    for (auto const& e : elements)
        if (e.is_object()) entries.push_back(&e);
    sort_by_key(entries);
    return entries;
}

}  // namespace

void ChildrenMap::add(std::string parent_id, Value const* resource) {
    // The map copies the key here, which leaves `parent_id` intact for the move into `order_`
    // below.
    auto [it, inserted] = lists_.try_emplace(parent_id);
    if (inserted) order_.push_back(std::move(parent_id));
    it->second.push_back(resource);
}

std::vector<Value const*> ChildrenMap::take(std::string const& parent_id) {
    auto it = lists_.find(parent_id);
    if (it == lists_.end()) return {};
    auto list = std::move(it->second);
    // Erasing, not just emptying, is what makes a second `take` return nothing and drops the id
    // from `remaining_parents`.
    lists_.erase(it);
    return list;
}

// `order_` keeps ids already taken, so it is filtered against the map; iterating `lists_` itself
// would give no defined order.
std::vector<std::string> ChildrenMap::remaining_parents() const {
    std::vector<std::string> out;
    for (auto const& id : order_)
        if (lists_.contains(id)) out.push_back(id);
    return out;
}

std::string item_id(Value const& entry) {
    if (auto const* id = entry.find("_id")) return value_to_string(*id);
    if (auto const* meta = entry.find("meta"))
        if (auto const* id = meta->find("id")) return value_to_string(*id);
    return {};
}

// A "metaSortKey" that is present decides alone: if it is not a number the key is 0, and "meta" is
// not consulted.
double sort_key(Value const& entry) {
    if (auto const* key = entry.find("metaSortKey")) return number_or_zero(*key);
    if (auto const* meta = entry.find("meta"); meta && meta->is_object())
        if (auto const* key = meta->find("sortKey")) return number_or_zero(*key);
    return 0;
}

// Each key is looked up once, before the sort. Keys 5, -1, 5 come out as -1, 5, 5, with the two
// fives still in document order.
void sort_by_key(std::vector<Value const*>& entries) {
    std::vector<std::pair<double, Value const*>> keyed;
    keyed.reserve(entries.size());
    for (auto const* e : entries) keyed.emplace_back(sort_key(*e), e);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
}

// Empty means the type is not one of these; `collect_v4_items` then takes the entry as a request.
std::string_view skipped_v4_label(std::string_view type) {
    if (type == "grpc_request") return "gRPC";
    if (type == "websocket_request") return "WebSocket";
    if (type == "socketio_request") return "Socket.IO";
    return {};
}

std::vector<InsomniaItem> collect_v4_items(std::string const& parent_id, ChildrenMap& children) {
    std::vector<InsomniaItem> top;
    std::vector<Frame> stack;
    auto first = children.take(parent_id);
    sort_by_key(first);
    stack.push_back({std::move(first), 0, &top});
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        auto const& entry = *frame.entries[frame.next++];
        auto type = text_field(entry, "_type");
        if (type == "request_group") {
            // The stack holds one frame per enclosing folder and one for the top.
            if (stack.size() > kMaxNestingDepth) {
                // With a limit of N, a folder inside N others sees N + 1 frames and is cut here.
                // Its children are not taken, so they stay in the map under its id.
                frame.out->push_back(of_kind(entry, Kind::too_deep));
                continue;
            }
            // `frame` must not be used after the push below, since growing `stack` can move the
            // frames.
            auto* out = frame.out;
            out->push_back(of_kind(entry, Kind::folder));
            auto list = children.take(item_id(entry));
            sort_by_key(list);
            // `out` is not appended to again until this frame is done, so the pointer holds.
            stack.push_back({std::move(list), 0, &out->back().children});
        } else if (auto label = skipped_v4_label(type); !label.empty()) {
            frame.out->push_back(skipped(entry, label));
        } else {
            frame.out->push_back(of_kind(entry, Kind::request));
        }
    }
    return top;
}

std::vector<InsomniaItem> collect_v5_items(platform::json::Array const& elements) {
    std::vector<InsomniaItem> top;
    std::vector<Frame> stack;
    stack.push_back({v5_entries(elements), 0, &top});
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        auto const& entry = *frame.entries[frame.next++];
        auto const* kids = entry.find("children");
        // An empty "children" array still makes a folder; a member of another type leaves the
        // entry to `v5_leaf`.
        if (kids && kids->is_array()) {
            if (stack.size() > kMaxNestingDepth) {
                frame.out->push_back(of_kind(entry, Kind::too_deep));
                continue;
            }
            auto* out = frame.out;
            out->push_back(of_kind(entry, Kind::folder));
            stack.push_back({v5_entries(kids->as_array()), 0, &out->back().children});
        } else {
            frame.out->push_back(v5_leaf(entry));
        }
    }
    return top;
}

// Scripts made up of white space alone count as none.
bool has_scripts(Value const& entry) {
    auto const* scripts = entry.find("scripts");
    if (!scripts || !scripts->is_object()) return false;
    return !platform::text::is_blank(text_field(*scripts, "preRequest")) ||
           !platform::text::is_blank(text_field(*scripts, "afterResponse"));
}

std::string description_text(Value const& entry) {
    auto own = text_field(entry, "description");
    // An empty description falls through to "meta", unlike `item_id`, where a present "_id" wins
    // whatever it holds.
    if (!own.empty()) return own;
    if (auto const* meta = entry.find("meta")) return text_field(*meta, "description");
    return {};
}

}  // namespace domain::import::insomnia
