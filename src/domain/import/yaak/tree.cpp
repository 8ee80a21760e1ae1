/*
 * Turns a flat list of folders and requests, grouped by parent id, into nested collection items.
 * `GroupTable` is filled with `add`, sorted, and then emptied group by group as `build_items`
 * takes what belongs to the folder it is opening. The walk keeps its own stack of frames instead
 * of recursing, and auth, headers and settings pass from frame to frame. The set of placed folder
 * ids in the shared state stops a folder from appearing twice, while groups that were not taken
 * remain available through `remaining_keys`.
 */
#include "domain/import/yaak/tree.h"

#include <algorithm>

#include "domain/import/headers.h"
#include "domain/import/map_auth.h"
#include "domain/import/yaak/auth.h"
#include "domain/import/yaak/import.h"
#include "domain/import/yaak/order.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::yaak {

namespace {

using collection::CollectionFolder;
using request::RequestSettings;

// One open level of the walk: the group being placed and what it builds.
struct Frame {
    std::vector<GroupChild> group;
    // Index of the next child to place; the level is complete when it equals the group's size.
    std::size_t next = 0;
    YaakInherited inherited;
    RequestSettings settings;
    Level level;
    // The folder that the level fills; empty for the level the walk started on.
    std::string name;
    // The folder names its own auth, which the requests below inherit.
    bool own_auth = false;
};

// An auth type of its own, not one that takes the parent's.
bool names_own_auth(JsonValue const* type) {
    return type && type->is_string() &&
           platform::ascii::lowered(platform::text::trim(type->as_string())) != "inherit";
}

std::string trimmed_text(JsonValue const& item, std::string_view key) {
    return std::string(platform::text::trim(text_field(item, key)));
}

void place_request(GroupChild const& child, Frame& frame, std::vector<std::string>& path, WalkState& state) {
    auto const& item = *child.item;
    auto name = unique_name(frame.level.names, trimmed_text(item, "name"));
    // The name is on the path just for the conversion, so that its notes point at this request. It
    // must come off again before the next sibling.
    path.push_back(name);
    // Request descriptions are counted here, not noted one by one.
    if (!trimmed_text(item, "description").empty()) ++state.descriptions;
    auto settings = read_settings(item, frame.settings);
    auto request = convert_request(item, frame.inherited, settings, state.context, path, state.result.notes);
    path.pop_back();
    frame.level.items.push_back(
        saved_request_from_import(state.ids.next("request"), std::move(name), std::move(request)));
    ++state.result.request_count;
}

// A folder below the nesting limit goes with everything under it, so that
// none of it resurfaces as a leftover group at the top.
void drop_subtree(std::string const& folder_id, WalkState& state) {
    if (folder_id.empty()) return;
    std::vector<std::string> pending{folder_id};
    while (!pending.empty()) {
        auto id = std::move(pending.back());
        pending.pop_back();
        // Taking a group removes it from the table, so the requests in it are dropped here
        // together with the folders.
        for (auto const& child : state.groups.take(id)) {
            if (!child.folder) continue;
            auto child_id = text_field(*child.item, "id");
            // Marking the dropped folders as placed keeps them from being placed later, and ends
            // the loop when folders name each other as parent.
            if (!child_id.empty() && state.placed_folders.insert(child_id).second)
                pending.push_back(std::move(child_id));
        }
    }
}

}  // namespace

void GroupTable::add(std::optional<std::string> const& parent, GroupChild child) {
    if (!parent) {
        top_.push_back(child);
        return;
    }
    auto [it, fresh] = groups_.try_emplace(*parent);
    // The key is listed on first sight, which lets `remaining_keys` report groups in the order
    // they were met.
    if (fresh) order_.push_back(*parent);
    it->second.push_back(child);
}

// Has to run before the groups are taken, since `take` hands them over in their current order.
// Models that tie keep the order in which they were added.
void GroupTable::sort() {
    auto by_model = [](GroupChild const& a, GroupChild const& b) {
        return compare_models(*a.item, *b.item) < 0;
    };
    std::stable_sort(top_.begin(), top_.end(), by_model);
    for (auto& [key, group] : groups_) std::stable_sort(group.begin(), group.end(), by_model);
}

std::vector<GroupChild> GroupTable::take(std::optional<std::string> const& parent) {
    if (!parent) {
        // A group is handed out once: the flag guards the top group, and erasing the entry does
        // the same for a keyed one. Later calls return an empty group.
        if (top_taken_) return {};
        top_taken_ = true;
        return std::move(top_);
    }
    auto it = groups_.find(*parent);
    if (it == groups_.end()) return {};
    auto group = std::move(it->second);
    groups_.erase(it);
    return group;
}

// The top group is not reported, as it has no key.
std::vector<std::string> GroupTable::remaining_keys() const {
    std::vector<std::string> keys;
    for (auto const& key : order_)
        if (groups_.contains(key)) keys.push_back(key);
    return keys;
}

void build_items(std::optional<std::string> const& parent, std::vector<std::string>& path,
                 YaakInherited const& inherited, RequestSettings const& settings, Level& level,
                 WalkState& state) {
    std::vector<Frame> stack;
    // The caller's level moves into the first frame and back out at the end, so items and names
    // already in it are kept and new names stay unique among them.
    stack.push_back(Frame{state.groups.take(parent), 0, inherited, settings, std::move(level), {}});
    while (true) {
        Frame& top = stack.back();
        if (top.next == top.group.size()) {
            if (stack.size() == 1) break;
            // The frame is moved out first because `pop_back` destroys it, and the finished folder
            // then goes to the level below.
            Frame done = std::move(top);
            stack.pop_back();
            path.pop_back();
            CollectionFolder folder;
            // The id is drawn when the folder closes, so its children and inner folders have drawn
            // theirs before it.
            folder.id = state.ids.next("folder");
            folder.name = std::move(done.name);
            folder.children = std::move(done.level.items);
            // Auth that merely comes from the parent is not stored on the folder; the requests
            // below have already received it through the frame.
            if (done.own_auth) folder.auth = done.inherited.auth;
            stack.back().level.items.emplace_back(std::move(folder));
            continue;
        }
        // The child is copied and the index advanced first, so each `continue` below moves on to
        // the next sibling.
        auto child = top.group[top.next++];
        if (!child.folder) {
            place_request(child, top, path, state);
            continue;
        }

        auto const& item = *child.item;
        auto id = text_field(item, "id");
        // Stops repeated ids and parent loops: if A holds B and B holds A, the second meeting with
        // A is skipped. A folder without an id cannot be tracked and is placed as it comes.
        if (!id.empty() && !state.placed_folders.insert(id).second) continue;
        // The starting level counts as one frame. If the limit were 2, folders on that level and
        // one level down would be placed, and a third level would find three frames and be
        // dropped.
        if (stack.size() > kMaxNestingDepth) {
            state.result.add_note(join_path(path) + " / " + trimmed_text(item, "name"),
                                  std::string(kNestingLimitNote), true);
            drop_subtree(id, state);
            continue;
        }

        auto name = unique_name(top.level.names, trimmed_text(item, "name"));
        // Stays on the path while the folder is open and is removed when its frame closes.
        path.push_back(name);
        YaakInherited own;
        auto const* type = member(item, "authenticationType");
        if (type && type->is_string())
            own.auth =
                map_auth(convert_auth(type->as_string(), member(item, "authentication"), state.context),
                         top.inherited.auth, false);
        else
            own.auth = top.inherited.auth;
        own.headers = top.inherited.headers;
        merge_headers(own.headers, convert_rows(elements_of(array_member(&item, "headers")), state.context));
        auto own_settings = read_settings(item, top.settings);
        if (!trimmed_text(item, "description").empty())
            state.result.add_note(join_path(path), std::string(kFolderDescriptionNote));

        // Without an id nothing can name this folder as its parent, so it opens empty and does not
        // claim a group stored under the empty key.
        auto group = id.empty() ? std::vector<GroupChild>{} : state.groups.take(id);
        // `top` is not used past this point: the push may move the frames.
        stack.push_back(Frame{
            std::move(group), 0, std::move(own), own_settings, {}, std::move(name), names_own_auth(type)});
    }
    level = std::move(stack.front().level);
}

}  // namespace domain::import::yaak
