// A folder renamed in the sidebar while another program has made one of its
// files something the app cannot read as a request (binary bytes, a folder
// in its place): the old place is still there, so the request is not one
// another program moved away; it goes to the new place as the app holds it,
// and the other program's file stays where it put it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/storage/coordinator/seen_files.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(SeenFilesAtRename, ARequestWhoseOldPlaceIsNoLongerTextMovesWithItsFolder) {
    struct Case {
        char const* what;
        std::function<void(fs::path const&)> change;
    };
    Case const cases[] = {
        {"binary bytes written over it", [](fs::path const& f) { put(f, std::string("\xff\xfe\x00zz", 5)); }},
        {"a folder in its place",
         [](fs::path const& f) {
             fs::remove(f);
             put(f / "note.txt", "kept\n");
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), p.load()));
        auto s = p.load();
        auto const old_place = p.folder() / "items/r2.yml";
        c.change(old_place);
        auto const theirs = tree_of(p.folder() / "items");
        rename_folder(s, "items", "things", "Things");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        auto const files = p.files();
        ASSERT_TRUE(files.contains("things/r2.yml")) << "the renamed folder lost its request";
        EXPECT_NE(files.at("things/r2.yml").find("https://x.test/r2"), std::string::npos);
        for (auto const& [path, bytes] : theirs) {
            if (!path.starts_with("r2.yml")) continue;
            ASSERT_TRUE(files.contains("items/" + path)) << "the other program's file is gone";
            EXPECT_EQ(files.at("items/" + path), bytes) << path;
        }
        EXPECT_TRUE(files.contains("things/r1.yml"));
        EXPECT_TRUE(files.contains("things/r3.yml"));
    }
}

}  // namespace
}  // namespace app::storage
