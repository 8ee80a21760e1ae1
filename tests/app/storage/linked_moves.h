// A linked folder of request files that the tests of renames, moves and
// removals share: requests at the top, a folder "Items" of several and a
// folder "Other" of one; the edits the sidebar makes to it (a folder
// renamed, with its move noted, a folder or a request deleted); and what a
// load of it shows, so that a request found twice or not at all is seen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "linked_profile.h"

namespace app::storage::write_testing {

inline std::string request_text(std::string const& name, std::string const& url, int seq) {
    return "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
           "\nhttp:\n  method: GET\n  url: " + url + "\n";
}

inline std::string folder_text(std::string const& name, int seq) {
    return "info:\n  name: " + name + "\n  type: folder\n  seq: " + std::to_string(seq) + "\n";
}

struct MovesProfile : LinkedFolderProfile {
    explicit MovesProfile(int items = 3) {
        put(folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(folder() / "a.yml", request_text("A", "https://x.test/a", 1));
        put(folder() / "b.yml", request_text("B", "https://x.test/b", 2));
        put(folder() / "items/folder.yml", folder_text("Items", 3));
        for (int i = 1; i <= items; ++i)
            put(folder() / ("items/r" + std::to_string(i) + ".yml"),
                request_text("R" + std::to_string(i), "https://x.test/r" + std::to_string(i), i));
        put(folder() / "other/folder.yml", folder_text("Other", 4));
        put(folder() / "other/o1.yml", request_text("O1", "https://x.test/o1", 1));
    }
    // The files below the linked folder but its collection file, by path.
    std::map<std::string, std::string> files() const {
        auto all = tree_of(folder());
        all.erase("opencollection.yml");
        return all;
    }
    // The folders below the linked folder, by path.
    std::vector<std::string> folders() const {
        std::vector<std::string> out;
        for (auto const& e : fs::recursive_directory_iterator(folder()))
            if (e.is_directory()) out.push_back(e.path().lexically_relative(folder()).generic_string());
        std::ranges::sort(out);
        return out;
    }
    // Hidden files a save left: temporaries and files taken aside.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (auto const& e : fs::recursive_directory_iterator(folder())) {
            auto const name = e.path().filename().native();
            if (name.find(".tmp-") != std::string::npos || name.find(".removing-") != std::string::npos)
                out.push_back(e.path().lexically_relative(folder()).generic_string());
        }
        return out;
    }
};

inline void edit(ProfileSnapshot& s,
                 std::function<void(domain::collection::RequestCollection&)> const& change) {
    auto list = *s.collections;
    change(list.front());
    s.collections = shared_collections(std::move(list));
}

// Renames the top folder at `from` to `to` as the sidebar does: the new
// name, the ids of it and everything below it moved, and the move noted.
inline void rename_folder(ProfileSnapshot& s, std::string const& from, std::string const& to,
                          std::string const& name) {
    edit(s, [&](auto& c) {
        auto* folder = domain::collection::find_folder_mut(c.items, "oc-folder-" + from);
        ASSERT_TRUE(folder) << from;
        folder->name = name;
        folder->id = "oc-folder-" + to;
        domain::collection::remap_item_ids(folder->children, from, to);
        s.folder_moves.push_back({c.id, from, to, 0});
    });
}

inline void delete_folder(ProfileSnapshot& s, std::string const& path) {
    edit(s, [&](auto& c) { ASSERT_TRUE(domain::collection::remove_folder(c.items, "oc-folder-" + path)); });
}

inline void delete_request(ProfileSnapshot& s, std::string const& path) {
    edit(s, [&](auto& c) { ASSERT_TRUE(domain::collection::remove_request(c.items, "oc-" + path)); });
}

inline void set_url(ProfileSnapshot& s, std::string const& path, std::string const& url) {
    edit(s, [&](auto& c) {
        auto* r = domain::collection::find_request_mut(c.items, "oc-" + path);
        ASSERT_TRUE(r) << path;
        r->request.url = url;
    });
}

// Each request a load shows, by name, with the folder it is in ("" at the
// top): a request the load finds twice is listed twice.
inline std::multimap<std::string, std::string> requests_of(ProfileSnapshot const& s) {
    std::multimap<std::string, std::string> out;
    std::function<void(std::string const&, std::vector<domain::collection::CollectionItem> const&)> add =
        [&](std::string const& in, auto const& items) {
            for (auto const& item : items) {
                if (auto const* f = item.folder())
                    add(f->name, f->children);
                else
                    out.emplace(item.request()->name, in);
            }
        };
    add("", s.collections->front().items);
    return out;
}

}  // namespace app::storage::write_testing
