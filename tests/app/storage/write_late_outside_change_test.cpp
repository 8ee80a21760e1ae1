// Another program writing into a linked folder while a save of it is under
// way (git checking out a branch right after a rename in the sidebar): the
// change lands after the save looked at the file and before it removes it.
// The removal finds it at the moment it acts and leaves it alone, says so,
// and the window is told to read it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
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
    static void edit(ProfileSnapshot& s, std::function<void(RequestCollection&)> const& change) {
        auto list = *s.collections;
        change(list.front());
        s.collections = shared_collections(std::move(list));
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
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        LateProfile::edit(loaded, k.in_app);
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

}  // namespace
}  // namespace app::storage
