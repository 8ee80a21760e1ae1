// Another program writing into a linked folder while a save of it is under
// way (git checking out a branch right after a rename in the sidebar): the
// change lands after the save looked at the file and before it removes or
// replaces it. The save finds it at the moment it acts and leaves it alone,
// says so, and the window is told to read it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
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

constexpr char kFolderFile[] = "info:\n  name: Folder 1\n";

// Takes the hook away again whatever the test does.
struct RemovalHook {
    explicit RemovalHook(std::function<void(fs::path const&)> hook) {
        root::set_before_removal_hook(std::move(hook));
    }
    ~RemovalHook() { root::set_before_removal_hook({}); }
};

struct LateProfile : LinkedFolderProfile {
    LateProfile() {
        put(folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(folder() / "a.yml", request_text("A", "https://x.test/a", 1));
        put(folder() / "b.yml", request_text("B", "https://x.test/b", 2));
        put(folder() / "folder-1/folder.yml", kFolderFile);
        for (int i = 1; i <= 3; ++i)
            put(folder() / ("folder-1/r" + std::to_string(i) + ".yml"),
                request_text("R" + std::to_string(i), "https://x.test/r" + std::to_string(i), i));
    }
    // Loaded as a start hands it to the next save, with the app's change.
    ProfileSnapshot load_edited(std::function<void(RequestCollection&)> const& change) {
        auto s = load();
        EXPECT_EQ(s.collections->size(), 1u);
        auto list = *s.collections;
        if (!list.empty()) change(list.front());
        s.collections = shared_collections(std::move(list));
        return s;
    }
    std::vector<std::string> held_back() {
        std::vector<std::string> out;
        for (auto const& p : coordinator::take_held_back(root.path()))
            out.push_back(p.lexically_relative(folder()).generic_string());
        std::ranges::sort(out);
        return out;
    }
    std::map<std::string, std::string> files() {
        auto all = tree_of(folder());
        std::erase_if(all, [](auto const& e) { return e.first == "opencollection.yml"; });
        return all;
    }
};

void rename_folder_1(RequestCollection& c) {
    auto* f = domain::collection::find_folder_mut(c.items, "oc-folder-folder-1");
    ASSERT_NE(f, nullptr);
    f->name = "Folder 2";
    f->id = "oc-folder-folder-2";
    domain::collection::remap_item_ids(f->children, "folder-1", "folder-2");
}

void delete_b(RequestCollection& c) { ASSERT_TRUE(domain::collection::remove_request(c.items, "oc-b.yml")); }
void delete_folder_1(RequestCollection& c) {
    ASSERT_TRUE(domain::collection::remove_folder(c.items, "oc-folder-folder-1"));
}

std::string from_git(std::string const& name, int seq) {
    return request_text(name, "https://x.test/from-git", seq);
}

// Each file is changed by "git" in the instant before the save removes it;
// the files the save wrote are those of the app's change either way.
TEST(LateOutsideChanges, ARemovalLeavesAloneAFileChangedJustBeforeItActs) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> in_app;
        // Relative to the linked folder: what "git" writes right before the
        // removal of that file.
        std::map<std::string, std::string> late;
        std::map<std::string, std::string> after;
        std::vector<std::string> told;
    };
    auto const r = [](int i) {
        return request_text("R" + std::to_string(i), "https://x.test/r" + std::to_string(i), i);
    };
    std::vector<Case> const cases = {
        {"a request deleted, nothing changed beside it",
         delete_b,
         {},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"folder-1/folder.yml", kFolderFile},
          {"folder-1/r1.yml", r(1)},
          {"folder-1/r2.yml", r(2)},
          {"folder-1/r3.yml", r(3)}},
         {}},
        {"a request deleted while git rewrites it",
         delete_b,
         {{"b.yml", from_git("B", 2)}},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", from_git("B", 2)},
          {"folder-1/folder.yml", kFolderFile},
          {"folder-1/r1.yml", r(1)},
          {"folder-1/r2.yml", r(2)},
          {"folder-1/r3.yml", r(3)}},
         {"b.yml"}},
        {"a folder renamed while git rewrites one of its files",
         rename_folder_1,
         {{"folder-1/r2.yml", from_git("R2", 2)}},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", request_text("B", "https://x.test/b", 2)},
          // The old folder keeps its folder file for the file it still holds.
          {"folder-1/folder.yml", kFolderFile},
          {"folder-1/r2.yml", from_git("R2", 2)},
          {"folder-2/folder.yml", ""},
          {"folder-2/r1.yml", ""},
          {"folder-2/r2.yml", ""},
          {"folder-2/r3.yml", ""}},
         {"folder-1/r2.yml"}},
        {"a folder renamed while git rewrites all of it",
         rename_folder_1,
         {{"folder-1/r1.yml", from_git("R1", 1)},
          {"folder-1/r2.yml", from_git("R2", 2)},
          {"folder-1/r3.yml", from_git("R3", 3)},
          {"folder-1/folder.yml", "info:\n  name: Folder 1 from git\n"}},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", request_text("B", "https://x.test/b", 2)},
          {"folder-1/folder.yml", "info:\n  name: Folder 1 from git\n"},
          {"folder-1/r1.yml", from_git("R1", 1)},
          {"folder-1/r2.yml", from_git("R2", 2)},
          {"folder-1/r3.yml", from_git("R3", 3)},
          {"folder-2/folder.yml", ""},
          {"folder-2/r1.yml", ""},
          {"folder-2/r2.yml", ""},
          {"folder-2/r3.yml", ""}},
         {"folder-1/folder.yml", "folder-1/r1.yml", "folder-1/r2.yml", "folder-1/r3.yml"}},
        {"a folder deleted while git rewrites one of its files",
         delete_folder_1,
         {{"folder-1/r3.yml", from_git("R3", 3)}},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", request_text("B", "https://x.test/b", 2)},
          {"folder-1/folder.yml", kFolderFile},
          {"folder-1/r3.yml", from_git("R3", 3)}},
         {"folder-1/r3.yml"}},
        {"a folder deleted while git rewrites only its folder file",
         delete_folder_1,
         {{"folder-1/folder.yml", "info:\n  name: Folder 1 from git\n"}},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", request_text("B", "https://x.test/b", 2)},
          {"folder-1/folder.yml", "info:\n  name: Folder 1 from git\n"}},
         {"folder-1/folder.yml"}},
        {"a folder deleted, nothing changed beside it",
         delete_folder_1,
         {},
         {{"a.yml", request_text("A", "https://x.test/a", 1)},
          {"b.yml", request_text("B", "https://x.test/b", 2)}},
         {}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LateProfile p;
        auto loaded = p.load_edited(k.in_app);
        std::vector<std::string> changed;
        RemovalHook hook([&](fs::path const& path) {
            auto const relative = path.lexically_relative(p.folder()).generic_string();
            if (auto it = k.late.find(relative); it != k.late.end()) {
                put(path, it->second);
                changed.push_back(relative);
            }
        });
        (void)coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(changed.size(), k.late.size()) << "a planned removal never came";
        auto files = p.files();
        // New files count by their presence; their text is the writer's.
        for (auto const& [path, text] : k.after)
            if (text.empty() && files.contains(path)) files[path] = "";
        EXPECT_EQ(files, k.after);
        EXPECT_EQ(p.held_back(), k.told);
        // What a quit asks about: the files the last save left as they are.
        std::vector<std::string> now;
        for (auto const& path : coordinator::held_back_now(p.root.path()).paths)
            now.push_back(path.lexically_relative(p.folder()).generic_string());
        std::ranges::sort(now);
        EXPECT_EQ(now, k.told);
        auto const notice = coordinator::take_save_notice(p.root.path());
        if (k.told.empty()) {
            EXPECT_FALSE(notice) << notice->text;
        } else {
            ASSERT_TRUE(notice);
            EXPECT_FALSE(notice->failed);
            EXPECT_TRUE(notice->text.starts_with("Kept " + std::to_string(k.told.size()) + " file"))
                << notice->text;
            EXPECT_NE(notice->text.find("api/" + k.told.front()), std::string::npos) << notice->text;
        }
        // No hidden file is left behind.
        for (auto const& e : fs::recursive_directory_iterator(p.folder()))
            EXPECT_EQ(e.path().filename().native().find(".removing-"), std::string::npos) << e.path();

        // The same copy saved again keeps them and tells nothing new.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        files = p.files();
        for (auto const& [path, text] : k.after)
            if (text.empty() && files.contains(path)) files[path] = "";
        EXPECT_EQ(files, k.after);
        EXPECT_TRUE(p.held_back().empty());
    }
}

// Takes the hook away again whatever the test does.
struct OperationHook {
    explicit OperationHook(std::function<void()> hook) { root::set_file_operation_hook(std::move(hook)); }
    ~OperationHook() { root::set_file_operation_hook({}); }
};

// Whether the folder holds a save's temporary file for `name`: the write of
// it is planned and flushed, and not yet renamed into place.
bool temporary_for(fs::path const& folder, std::string const& name) {
    std::error_code ec;
    for (auto const& e : fs::directory_iterator(folder, ec))
        if (e.path().filename().native().starts_with("." + name + ".tmp-")) return true;
    return false;
}

void edit_a(RequestCollection& c) {
    auto* a = domain::collection::find_request_mut(c.items, "oc-a.yml");
    ASSERT_NE(a, nullptr);
    a->request.url = "https://x.test/a-edited";
}

void add_c(RequestCollection& c) {
    domain::request::RequestState r;
    r.method = "GET";
    r.url = "https://x.test/c-in-app";
    c.items.emplace_back(domain::collection::SavedRequest::make("oc-c.yml", "C", r, 1700000000000));
}

// Another program writes the file between the save's look at it and the
// rename that puts the save's text in place: its write stays, and the
// save's is held back and told as one held back when planned would be.
TEST(LateOutsideChanges, AWriteLeavesAloneAFileChangedBetweenItsPlanAndItsRename) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> in_app;
        // Relative to the linked folder: the file the save writes.
        std::string file;
        // What the other program does to it once the save's text waits
        // beside it; none: nothing.
        std::function<void(fs::path const&)> late;
        // What the file holds after the save; none: it is gone.
        std::optional<std::string> after;
        bool held;
    };
    auto const rewrite = [](fs::path const& path) { put(path, from_git("A", 1)); };
    auto const append = [](fs::path const& path) {
        std::ofstream(path, std::ios::binary | std::ios::app) << "# note\n";
    };
    auto const replace = [](fs::path const& path) {
        put(path.parent_path() / "new-a", from_git("A", 1));
        fs::rename(path.parent_path() / "new-a", path);
    };
    auto const remove = [](fs::path const& path) { fs::remove(path); };
    auto const make = [](fs::path const& path) { put(path, from_git("C", 3)); };
    std::vector<Case> const cases = {
        {"an edit, nothing changed beside it", edit_a, "a.yml", {}, std::nullopt, false},
        {"an edit while git rewrites the file", edit_a, "a.yml", rewrite, from_git("A", 1), true},
        {"an edit while an editor appends to it in place", edit_a, "a.yml", append,
         request_text("A", "https://x.test/a", 1) + "# note\n", true},
        {"an edit while a sync tool renames its copy over it", edit_a, "a.yml", replace, from_git("A", 1),
         true},
        {"an edit while git removes the file", edit_a, "a.yml", remove, std::nullopt, true},
        {"a new request while git makes a file of its name", add_c, "c.yml", make, from_git("C", 3), true},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LateProfile p;
        auto loaded = p.load_edited(k.in_app);
        auto const path = p.folder() / k.file;
        bool acted = false;
        OperationHook hook([&] {
            if (acted || !temporary_for(p.folder(), k.file)) return;
            acted = true;
            if (k.late) k.late(path);
        });
        (void)coordinator::take_held_back_changes(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_TRUE(acted) << "the save never wrote the file";
        auto const files = p.files();
        auto const found = files.find(k.file);
        if (!k.late) {
            ASSERT_NE(found, files.end());
            EXPECT_NE(found->second.find("x.test/"), std::string::npos);
        } else if (k.after) {
            ASSERT_NE(found, files.end());
            EXPECT_EQ(found->second, *k.after);
        } else {
            EXPECT_EQ(found, files.end()) << found->second;
        }
        // The window reads it again and asks about the change it holds.
        std::vector<std::string> const told =
            k.held ? std::vector<std::string>{k.file} : std::vector<std::string>{};
        EXPECT_EQ(p.held_back(), told);
        std::vector<std::string> changes, now;
        for (auto const& held : coordinator::take_held_back_changes(p.root.path()))
            changes.push_back(held.lexically_relative(p.folder()).generic_string());
        EXPECT_EQ(changes, told);
        for (auto const& held : coordinator::held_back_now(p.root.path()).paths)
            now.push_back(held.lexically_relative(p.folder()).generic_string());
        EXPECT_EQ(now, told);
        // No temporary file is left behind.
        for (auto const& e : fs::recursive_directory_iterator(p.folder()))
            EXPECT_EQ(e.path().filename().native().find(".tmp-"), std::string::npos) << e.path();

        // The same copy saved again leaves the other program's file as it
        // is, and tells nothing new.
        acted = true;
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        // (A file the app never read is new to it until the window reads
        // it, as when it was there before the save planned.)
        if (k.late && k.file != "c.yml") {
            EXPECT_EQ(p.files(), files);
        }
        EXPECT_TRUE(p.held_back().empty());
    }
}

}  // namespace
}  // namespace app::storage
