#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_write/collection_tree.h"
#include "read_tree_support.h"
#include "write_support.h"

namespace app::storage::tree_read {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

RequestCollection written_collection() {
    auto with_file = request_with_secrets("T2");
    with_file.body_mode = domain::request::BodyMode::binary_file;
    with_file.binary_file = "/home/me/payload.bin";

    CollectionFolder folder;
    folder.id = "f1";
    folder.name = "Users";
    folder.variables = {var("host", "h"), var("key", "k", true)};
    folder.children.emplace_back(saved("r2", "Upload", with_file, 1));
    folder.children.emplace_back(saved("r1", "List", request_with_secrets("T1"), 0));

    RequestCollection c;
    c.id = "c1";
    c.name = "API";
    c.items.emplace_back(std::move(folder));
    c.items.emplace_back(saved("r3", "Top", domain::request::RequestState{}, 5));
    return c;
}

TEST(ReadTreeRoundTrip, WrittenTreeReadsBackWithItsOverlays) {
    DataRoot root;
    auto const folder = root.path() / "collections" / "c1";
    tree_write::CollectionPlace place{folder, folder / std::string(tree_write::kItemsFolderName), false};
    tree_write::SaveOverlays overlays;
    root::TreeWritePlan plan;
    auto const original = written_collection();
    tree_write::write_collection_tree(plan, original, 0, place, overlays);
    apply(plan);

    LoadErrors errors;
    auto items = tree_testing::scan_tree(place.items_root, errors, overlays.request_secrets.all_entries(),
                                         overlays.device_paths.all_entries());
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    ASSERT_EQ(tree_testing::ids_of(items), (std::vector<std::string>{"f1", "r3"}));
    auto const& users = *items[0].folder();
    auto const& users_written = *original.items[0].folder();
    EXPECT_EQ(users.name, "Users");
    // Secret values of folder variables come back with the collection's
    // overlay pass, not here.
    ASSERT_EQ(users.variables.size(), 2u);
    EXPECT_EQ(users.variables[0], users_written.variables[0]);
    EXPECT_TRUE(users.variables[1].secret);
    ASSERT_EQ(tree_testing::ids_of(users.children), (std::vector<std::string>{"r2", "r1"}));
    for (std::size_t i = 0; i < 2; ++i) {
        auto const& read = *users.children[i].request();
        auto const& was = *users_written.children[i].request();
        SCOPED_TRACE(read.id);
        EXPECT_EQ(read.name, was.name);
        EXPECT_EQ(read.request, was.request);
        EXPECT_EQ(read.signature, was.signature);
    }
    EXPECT_EQ(users.children[0].request()->request.binary_file, "/home/me/payload.bin");
    EXPECT_EQ(users.children[1].request()->request.auth.token, "T1");

    auto strict = read_tree_items_strict(place.items_root);
    ASSERT_TRUE(strict) << strict.error().message;
    ASSERT_EQ(tree_testing::ids_of(*strict), (std::vector<std::string>{"f1", "r3"}));
    EXPECT_EQ((*strict)[0].folder()->children[1].request()->request.auth.token, "");
}

}  // namespace
}  // namespace app::storage::tree_read
