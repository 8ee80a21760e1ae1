// A collection's profile copy is the folder the app names "<slug>--<id>"
// with the collection file in it; folders named otherwise, even ending in
// the same id, are not taken for it.
#include <gtest/gtest.h>

#include "app/storage/root/paths.h"
#include "app/storage/tree_write/moves.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(ProfileCopyFolder, OnlyAFolderNamedAsTheAppNamesItWithItsCollectionFileCounts) {
    struct Case {
        char const* folder;
        bool collection_file;
        bool found;
    };
    Case const cases[] = {
        {"my-api--c1", true, true},   {"api2--c1", true, true},     {"my-api--c1", false, false},
        {"My API--c1", true, false},  {"my_api--c1", true, false},  {"my--api--c1", true, false},
        {"-my-api--c1", true, false}, {"my-api---c1", true, false}, {"--c1", true, false},
        {"my-api--c10", true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.folder);
        DataRoot root;
        auto const folder = root::collections_dir(root.path(), "w1") / c.folder;
        fs::create_directories(folder);
        if (c.collection_file)
            put(folder / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: My API\n");
        EXPECT_EQ(tree_write::profile_copy_folder(root.path(), "w1", "c1"), c.found ? folder : fs::path());
    }
}

}  // namespace
}  // namespace app::storage
