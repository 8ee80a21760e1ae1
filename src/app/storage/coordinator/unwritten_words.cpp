/*
 * Compares two collection trees and puts their differences into one short line of text. `walk`
 * flattens each tree into maps by id, with the parent's id beside each item, so items are matched
 * by id and their surroundings found by climbing parents. Folders are settled before requests,
 * because a folder that is gone or new speaks for all that lies below it. The flattened trees
 * point into the two collections, which therefore have to outlive them.
 */
#include "app/storage/coordinator/unwritten_words.h"

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace app::storage::coordinator {

namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

struct Folder {
    CollectionFolder const* folder = nullptr;
    // A multiset, so that two items of the same name count twice when contents are compared.
    std::string parent;
    // The names of what it holds, as their files name them.
    std::multiset<std::string> contents;
};

struct Request {
    SavedRequest const* request = nullptr;
    std::string parent;
};

// The maps sort by id, so the order of the items in the collection is kept apart, in the two
// lists.
struct Tree {
    // In tree order.
    std::vector<std::string> folder_order, request_order;
    std::map<std::string, Folder> folders;
    std::map<std::string, Request> requests;
};

// The last part of an id, which is the item's file or folder name.
std::string leaf_of(std::string const& id) {
    // For "a/b" this gives "b", and an id without a slash is given whole. Children of a renamed
    // folder thus still compare equal, though the front of their ids differs.
    auto const slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

// A folder is listed before its children, and items at the top get an empty parent, which is where
// `within` stops climbing.
void walk(std::vector<CollectionItem> const& items, std::string const& parent, Tree& tree) {
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            tree.folder_order.push_back(f->id);
            Folder node{f, parent, {}};
            for (auto const& child : f->children) node.contents.insert(leaf_of(child.id()));
            tree.folders.emplace(f->id, std::move(node));
            walk(f->children, f->id, tree);
        } else if (auto const* r = item.request()) {
            tree.request_order.push_back(r->id);
            tree.requests.emplace(r->id, Request{r, parent});
        }
    }
}

Tree tree_of(RequestCollection const& c) {
    Tree tree;
    walk(c.items, "", tree);
    return tree;
}

std::string in_marks(std::string_view name) { return "“" + std::string(name) + "”"; }

// Whether the folder or one around it is in `ids`.
bool within(Tree const& tree, std::string id, std::set<std::string> const& ids) {
    // The id itself counts too, so callers that ask only about what lies around an item pass its
    // parent.
    while (!id.empty()) {
        if (ids.contains(id)) return true;
        auto const it = tree.folders.find(id);
        if (it == tree.folders.end()) return false;
        id = it->second.parent;
    }
    return false;
}

// The name is left out, as a rename is told separately.
bool same_settings(CollectionFolder const& a, CollectionFolder const& b) {
    return a.variables == b.variables && a.runtime == b.runtime && a.auth == b.auth;
}

}  // namespace

std::string held_change_words(RequestCollection const& on_disk, RequestCollection const& held) {
    // The order in which changes are added decides which are named, as only the first three are:
    // the collection itself, folders removed or renamed, folders added, folders in both trees,
    // then requests.
    std::vector<std::string> changes;
    if (on_disk.name != held.name)
        changes.push_back("the collection " + in_marks(on_disk.name) + " renamed to " + in_marks(held.name));
    if (on_disk.variables != held.variables || on_disk.environments != held.environments ||
        on_disk.runtime != held.runtime || on_disk.auth != held.auth)
        changes.push_back("the settings of the collection " + in_marks(held.name) + " changed");

    auto const disk = tree_of(on_disk);
    auto const window = tree_of(held);
    // Folders gone from one tree or new in the other, and what stands for
    // them: nothing below them is told on its own.
    std::set<std::string> gone, added;
    // Matched by id alone, so a folder whose id changed is at first both gone and added; the loop
    // below pairs the two.
    for (auto const& id : disk.folder_order)
        if (!window.folders.contains(id)) gone.insert(id);
    for (auto const& id : window.folder_order)
        if (!disk.folders.contains(id)) added.insert(id);
    std::set<std::string> told_disk, told_window;
    // A folder gone where one with the same parent and contents is new was
    // renamed.
    for (auto const& id : disk.folder_order) {
        // Only the topmost gone folder is told: with "a" and "a/b" both gone, "a/b" is skipped
        // because its parent "a" is in `gone`.
        if (!gone.contains(id) || within(disk, disk.folders.at(id).parent, gone)) continue;
        auto const& was = disk.folders.at(id);
        for (auto const& other : window.folder_order) {
            // A new folder already paired is passed over, so two empty folders replaced by two
            // others give two renames, paired in tree order, and not the same target twice.
            if (!added.contains(other) || told_window.contains(other)) continue;
            auto const& now = window.folders.at(other);
            // Contents are compared one level deep and by name only: a folder that held "x" and
            // "y" matches a new one beside it that holds "x" and "y", whatever is inside those.
            if (now.parent != was.parent || now.contents != was.contents) continue;
            changes.push_back("the folder " + in_marks(was.folder->name) + " renamed to " +
                              in_marks(now.folder->name));
            told_disk.insert(id);
            told_window.insert(other);
            break;
        }
        if (told_disk.contains(id)) continue;
        changes.push_back("the folder " + in_marks(was.folder->name) + " removed");
        told_disk.insert(id);
    }
    for (auto const& id : window.folder_order) {
        // Leaves out the new names of renamed folders and whatever lies inside another added
        // folder.
        if (!added.contains(id) || told_window.contains(id) ||
            within(window, window.folders.at(id).parent, added))
            continue;
        changes.push_back("the folder " + in_marks(window.folders.at(id).folder->name) + " added");
        told_window.insert(id);
    }
    // Folders with the same id in both trees can still differ in the name they show, in their
    // settings, or in both, and each is told on its own.
    for (auto const& id : window.folder_order) {
        auto const was = disk.folders.find(id);
        if (was == disk.folders.end()) continue;
        auto const& now = *window.folders.at(id).folder;
        if (was->second.folder->name != now.name)
            changes.push_back("the folder " + in_marks(was->second.folder->name) + " renamed to " +
                              in_marks(now.name));
        if (!same_settings(*was->second.folder, now))
            changes.push_back("the settings of the folder " + in_marks(now.name) + " changed");
    }

    // Requests are not paired as folders are: one whose id changed is told as removed here and as
    // added below, unless a gone or added folder around it already covers it.
    for (auto const& id : disk.request_order) {
        auto const& was = disk.requests.at(id);
        if (window.requests.contains(id) || within(disk, was.parent, gone)) continue;
        changes.push_back("the request " + in_marks(was.request->name) + " removed");
    }
    for (auto const& id : window.request_order) {
        auto const& now = window.requests.at(id);
        auto const was = disk.requests.find(id);
        if (was == disk.requests.end()) {
            if (!within(window, now.parent, added))
                changes.push_back("the request " + in_marks(now.request->name) + " added");
            continue;
        }
        // One change per request: if it was both renamed and edited, only the rename is told.
        if (was->second.request->name != now.request->name)
            changes.push_back("the request " + in_marks(was->second.request->name) + " renamed to " +
                              in_marks(now.request->name));
        else if (was->second.request->request != now.request->request)
            changes.push_back("the request " + in_marks(now.request->name) + " edited");
    }

    constexpr std::size_t kNamed = 3;
    std::string out;
    // Five changes give the first three separated by commas, then " and 2 more"; exactly three
    // have no such ending, and none leaves the text empty.
    for (std::size_t i = 0; i < changes.size() && i < kNamed; ++i) out += (i == 0 ? "" : ", ") + changes[i];
    if (changes.size() > kNamed) out += " and " + std::to_string(changes.size() - kNamed) + " more";
    return out;
}

}  // namespace app::storage::coordinator
