// A linked folder that another program changes after the load (git, an
// editor, a synced folder): the next save, made from the copy the load read,
// writes what the app changed and nothing over, or in place of, what the
// other program wrote, and names the files it left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "linked_profile.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

std::string request_text(std::string const& name, std::string const& url, int seq) {
    return "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
           "\nhttp:\n  method: GET\n  url: " + url + "\n";
}

struct OutsideProfile : LinkedFolderProfile {
    OutsideProfile() {
        put(folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(folder() / "a.yml", request_text("A", "https://x.test/a", 1));
        put(folder() / "b.yml", request_text("B", "https://x.test/b", 2));
    }
    static void edit(ProfileSnapshot& s, std::function<void(RequestCollection&)> const& change) {
        auto list = *s.collections;
        change(list.front());
        s.collections = shared_collections(std::move(list));
    }
    static domain::collection::SavedRequest& request_named(RequestCollection& c, std::string const& name) {
        for (auto& item : c.items)
            if (auto* r = item.request(); r && r->name == name) return *r;
        throw std::runtime_error("no request " + name);
    }
    std::vector<std::string> relative(std::vector<fs::path> const& paths) {
        std::vector<std::string> out;
        for (auto const& p : paths) out.push_back(p.lexically_relative(folder()).generic_string());
        std::ranges::sort(out);
        return out;
    }
    std::vector<std::string> held_back() { return relative(coordinator::take_held_back(root.path())); }
    std::vector<std::string> own_changes() {
        return relative(coordinator::take_held_back_changes(root.path()));
    }
    std::vector<std::string> removals() {
        return relative(coordinator::take_held_back_removals(root.path()));
    }
    // Everything the last save held back, told before or not.
    std::vector<std::string> held_now() { return relative(coordinator::held_back_now(root.path()).paths); }
};

// What the app does in its copy and what another program does on disk
// between the load and the save; A's edit always goes through.
TEST(LinkedOutsideChanges, ASaveWritesOnlyItsOwnChangesAndNeverOverAnotherProgramsFile) {
    auto const b_outside = request_text("B", "https://x.test/b-from-git", 2);
    struct Case {
        char const* what;
        std::function<void(fs::path const&)> outside;
        std::function<void(RequestCollection&)> in_app;
        // b.yml afterwards; empty: gone.
        std::function<void(fs::path const&)> check;
        std::vector<std::string> held_back;
        // Of those, the files whose write carried the app's own change.
        std::vector<std::string> own_changes;
        // And the files the app removed, which it had read.
        std::vector<std::string> removals = {};
    };
    std::vector<Case> const cases = {
        {"B's URL changed beside the window",
         [&](fs::path const& f) { put(f / "b.yml", b_outside); },
         [](RequestCollection&) {},
         [&](fs::path const& f) { EXPECT_EQ(text_of(f / "b.yml"), b_outside); },
         {"b.yml"},
         {}},
        {"B's URL changed and B renamed in the app's copy",
         [&](fs::path const& f) { put(f / "b.yml", b_outside); },
         [](RequestCollection& c) { OutsideProfile::request_named(c, "B").name = "B renamed"; },
         [&](fs::path const& f) { EXPECT_EQ(text_of(f / "b.yml"), b_outside); },
         {"b.yml"},
         {"b.yml"}},
        {"a 70 MB file written over B",
         [](fs::path const& f) { put(f / "b.yml", std::string(70u << 20, 'x')); },
         [](RequestCollection& c) {
             OutsideProfile::request_named(c, "B").request.url = "https://x.test/b2";
         },
         [](fs::path const& f) { EXPECT_EQ(fs::file_size(f / "b.yml"), 70u << 20); },
         {"b.yml"},
         {"b.yml"}},
        {"B deleted (a checkout of a branch without it)",
         [](fs::path const& f) { fs::remove(f / "b.yml"); },
         [](RequestCollection& c) {
             OutsideProfile::request_named(c, "B").request.url = "https://x.test/b2";
         },
         [](fs::path const& f) { EXPECT_FALSE(fs::exists(f / "b.yml")); },
         {"b.yml"},
         {"b.yml"}},
        {"C added (a pull) while the app deletes B, which it read",
         [](fs::path const& f) { put(f / "c.yml", request_text("C", "https://x.test/c", 3)); },
         [](RequestCollection& c) {
             auto const id = OutsideProfile::request_named(c, "B").id;
             (void)domain::collection::remove_request(c.items, id);
         },
         [](fs::path const& f) {
             EXPECT_FALSE(fs::exists(f / "b.yml"));
             EXPECT_EQ(text_of(f / "c.yml"), request_text("C", "https://x.test/c", 3));
         },
         {"c.yml"},
         {}},
        {"B changed beside the window while the app deletes B",
         [&](fs::path const& f) { put(f / "b.yml", b_outside); },
         [](RequestCollection& c) {
             auto const id = OutsideProfile::request_named(c, "B").id;
             (void)domain::collection::remove_request(c.items, id);
         },
         [&](fs::path const& f) { EXPECT_EQ(text_of(f / "b.yml"), b_outside); },
         {"b.yml"},
         {},
         {"b.yml"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        OutsideProfile p;
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        k.outside(p.folder());
        OutsideProfile::edit(loaded, [&](RequestCollection& c) {
            OutsideProfile::request_named(c, "A").request.url = "https://x.test/a-edited";
            k.in_app(c);
        });
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_NE(text_of(p.folder() / "a.yml").find("https://x.test/a-edited"), std::string::npos);
        k.check(p.folder());
        EXPECT_EQ(p.held_back(), k.held_back);
        EXPECT_EQ(p.own_changes(), k.own_changes);
        EXPECT_EQ(p.removals(), k.removals);
        EXPECT_EQ(p.held_now(), k.held_back);
        auto const saves = coordinator::held_back_now(p.root.path()).saves;
        // The same copy saved again says nothing new and still writes nothing over.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        k.check(p.folder());
        EXPECT_TRUE(p.held_back().empty());
        // It holds the same files back again.
        EXPECT_EQ(p.held_now(), k.held_back);
        EXPECT_EQ(coordinator::held_back_now(p.root.path()).saves, saves + 1);
        (void)p.own_changes();
        (void)p.removals();
    }
}

// Once the app has read the other program's version (a reload), its own
// later edit of that file is written as any edit is, and what it wrote is
// its own from then on.
TEST(LinkedOutsideChanges, AFileReadAgainTakesTheAppsNextEdit) {
    OutsideProfile p;
    auto loaded = p.load();
    auto const b_outside = request_text("B", "https://x.test/b-from-git", 2);
    put(p.folder() / "b.yml", b_outside);
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
    EXPECT_EQ(text_of(p.folder() / "b.yml"), b_outside);
    EXPECT_EQ(p.held_back(), std::vector<std::string>{"b.yml"});

    auto reloaded = p.load();
    OutsideProfile::edit(reloaded, [](RequestCollection& c) {
        auto& b = OutsideProfile::request_named(c, "B");
        EXPECT_EQ(b.request.url, "https://x.test/b-from-git");
        b.request.url = "https://x.test/b-mine";
    });
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), reloaded));
    EXPECT_NE(text_of(p.folder() / "b.yml").find("https://x.test/b-mine"), std::string::npos);
    EXPECT_TRUE(p.held_back().empty());
    OutsideProfile::edit(reloaded, [](RequestCollection& c) {
        OutsideProfile::request_named(c, "B").request.url = "https://x.test/b-mine-again";
    });
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), reloaded));
    EXPECT_NE(text_of(p.folder() / "b.yml").find("https://x.test/b-mine-again"), std::string::npos);
}

// The linked folder removed by another program after the load: the save
// names that cause, and makes nothing there.
TEST(LinkedOutsideChanges, AFolderRemovedAfterTheLoadIsNamedGone) {
    OutsideProfile p;
    auto loaded = p.load();
    fs::remove_all(p.folder());
    OutsideProfile::edit(loaded, [](RequestCollection& c) {
        OutsideProfile::request_named(c, "A").request.url = "https://x.test/a-edited";
    });
    auto const saved = coordinator::save_profile(p.root.path(), loaded);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, p.folder().string() + ": the folder is gone");
    EXPECT_FALSE(fs::exists(p.folder()));
    (void)p.held_back();
    (void)p.own_changes();
    (void)p.removals();
}

}  // namespace
}  // namespace app::storage
