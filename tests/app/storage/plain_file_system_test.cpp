// Linked folders on a file system without a rename that refuses to replace,
// without hard links or without leases (FAT, exFAT, many FUSE and network
// mounts): a
// request or folder deleted, or a folder renamed, in the app leaves the
// folder as the app has it, with no file twice after the next load and no
// hidden file behind; a file another program changed at the last moment is
// still kept.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/root/atomic_write.h"
#include "linked_moves.h"
#include "support/plain_file_system.h"

namespace app::storage {
namespace {

using namespace write_testing;
using test_support::Lacks;

struct Mount {
    char const* what;
    std::initializer_list<Lacks> lacks;
};

constexpr char kUrlFromGit[] = "https://x.test/from-git";

TEST(PlainFileSystem, RemovalsAndRenamesInALinkedFolderWorkWithoutTheSafePrimitives) {
    Mount const mounts[] = {
        {"no rename without replace", {Lacks::rename_without_replace}},
        {"no hard links", {Lacks::hard_links}},
        {"neither (FAT)", {Lacks::rename_without_replace, Lacks::hard_links}},
        {"no leases (a network mount)", {Lacks::leases}},
        {"none of the three", {Lacks::rename_without_replace, Lacks::hard_links, Lacks::leases}},
    };
    struct Case {
        char const* what;
        std::function<void(ProfileSnapshot&)> in_app;
        // Paths below the linked folder, the collection file left out.
        std::vector<std::string> after;
        // Its folders: none left behind empty.
        std::vector<std::string> folders;
        // Files "git" rewrites just before the removal acts on them.
        std::vector<std::string> late = {};
    };
    std::vector<Case> const cases = {
        {"a request deleted",
         [](auto& s) { delete_request(s, "b.yml"); },
         {"a.yml", "items/folder.yml", "items/r1.yml", "items/r2.yml", "items/r3.yml", "other/folder.yml",
          "other/o1.yml"},
         {"items", "other"}},
        {"a folder deleted",
         [](auto& s) { delete_folder(s, "other"); },
         {"a.yml", "b.yml", "items/folder.yml", "items/r1.yml", "items/r2.yml", "items/r3.yml"},
         {"items"}},
        {"a folder renamed",
         [](auto& s) { rename_folder(s, "items", "things", "Things"); },
         {"a.yml", "b.yml", "other/folder.yml", "other/o1.yml", "things/folder.yml", "things/r1.yml",
          "things/r2.yml", "things/r3.yml"},
         {"other", "things"}},
        {"a request deleted that git rewrites as it goes",
         [](auto& s) { delete_request(s, "b.yml"); },
         {"a.yml", "b.yml", "items/folder.yml", "items/r1.yml", "items/r2.yml", "items/r3.yml",
          "other/folder.yml", "other/o1.yml"},
         {"items", "other"},
         {"b.yml"}},
    };
    for (auto const& mount : mounts) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(mount.what) + ": " + c.what);
            MovesProfile p;
            auto loaded = p.load();
            ASSERT_EQ(loaded.collections->size(), 1u);
            c.in_app(loaded);
            root::set_before_removal_hook([&](fs::path const& path) {
                for (auto const& late : c.late)
                    if (path == p.folder() / late) put(path, request_text("B", kUrlFromGit, 2));
            });
            (void)coordinator::take_save_notice(p.root.path());
            bool saved = false;
            {
                test_support::PlainFileSystem plain(mount.lacks);
                auto const result = coordinator::save_profile(p.root.path(), loaded);
                saved = result.has_value();
                EXPECT_TRUE(saved) << (saved ? "" : result.error().message);
            }
            root::set_before_removal_hook({});
            std::vector<std::string> paths;
            for (auto const& [path, text] : p.files()) paths.push_back(path);
            EXPECT_EQ(paths, c.after);
            EXPECT_EQ(p.folders(), c.folders);
            EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
            for (auto const& late : c.late)
                EXPECT_NE(text_of(p.folder() / late).find(kUrlFromGit), std::string::npos) << late;
            // A start finds every request once.
            auto const again = p.load();
            std::map<std::string, int> seen;
            for (auto const& [name, folder] : requests_of(again)) ++seen[name];
            for (auto const& [name, count] : seen)
                EXPECT_EQ(count, 1) << name << " loads " << count << " times";
        }
    }
}

}  // namespace
}  // namespace app::storage
