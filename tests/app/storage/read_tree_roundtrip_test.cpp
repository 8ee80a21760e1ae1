/*
 * Writes collections with the tree writer and reads them back, to check that the two agree on
 * order, ids, overlays and saved times. Each writing test builds a collection, lets
 * write_collection_tree fill a plan and the overlays, and must apply the plan before there is
 * anything to read. The tolerant scan takes the overlay entries and restores secrets and device
 * paths; the strict read takes only the folder, so it returns requests without them. The last test
 * skips the writer and edits a request file's text by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_read/scan.h"
#include "app/storage/tree_write/collection_tree.h"
#include "read_tree_support.h"
#include "write_support.h"

namespace app::storage::tree_read {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;

// Covers both overlays and nesting: tokens and a secret variable, a file path that belongs to this
// device, and a folder next to a top-level request.
RequestCollection written_collection() {
    auto with_file = request_with_secrets("T2");
    with_file.body_mode = domain::request::BodyMode::binary_file;
    with_file.binary_file = "/home/me/payload.bin";

    CollectionFolder folder;
    folder.id = "f1";
    folder.name = "Users";
    folder.variables = {var("host", "h"), var("key", "k", true)};
    // The numbers given last run against the list, 1 before 0. The tests expect r2 before r1 on
    // reading, so the position in the list decides the order and not these numbers.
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
    // Until here the writer has only filled the plan and the overlays; the files exist from this
    // call on.
    apply(plan);

    LoadErrors errors;
    auto items = tree_testing::scan_tree(place.items_root, errors, overlays.request_secrets.all_entries(),
                                         overlays.device_paths.all_entries());
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    // The order of the ids is part of the check, as the reader must restore the order of the
    // written list.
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
    // Compares chosen fields and not whole items, because the save assigns its own order values,
    // which differ from those set in written_collection().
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
    // The empty token shows that the shared file holds none, and that the T1 found above came from
    // the overlay.
    EXPECT_EQ((*strict)[0].folder()->children[1].request()->request.auth.token, "");
}

// Builds an item that can be compared whole after a round trip: the time is zero, and the caller
// sets seq to the value the writer will assign.
domain::collection::SavedRequest unsaved(std::string id, std::string name, std::int64_t seq) {
    auto s = domain::collection::SavedRequest::make(std::move(id), std::move(name),
                                                    request_with_secrets("T-" + name), 0);
    s.seq = seq;
    return s;
}

// Item ids have no fixed shape: linked-style ids hold a relative path, and
// any id may hold "..". The writer turns such ids into safe file names, so a
// profile-managed copy holding them reads back whole and stays in its folder.
TEST(ReadTreeRoundTrip, IdsWithSlashesAndDotsReadBackWithoutLeavingTheFolder) {
    DataRoot root;
    auto const collections = root.path() / "collections";
    auto const folder = collections / "c1";

    CollectionFolder sub;
    sub.id = "../../outside";
    sub.name = "Up";
    // Orders as a save assigns them, so the items compare equal.
    sub.seq = 1000;
    sub.children.emplace_back(unsaved("oc-sub/get.yml", "Get", 1000));
    sub.children.emplace_back(unsaved("..", "Dots", 2000));
    RequestCollection original;
    original.id = "c1";
    original.name = "API";
    original.items.emplace_back(std::move(sub));
    original.items.emplace_back(unsaved("a/../../b", "Escape", 2000));

    tree_write::SaveOverlays overlays;
    root::TreeWritePlan plan;
    tree_write::write_collection_tree(
        plan, original, 0, {folder, folder / std::string(tree_write::kItemsFolderName), false}, overlays);
    apply(plan);

    std::size_t files = 0;
    for (auto const& e : fs::recursive_directory_iterator(root.path())) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The path relative to the collection folder starts with ".." exactly when the file lies
        // outside it. Walking from the root makes such strays visible.
        EXPECT_FALSE(e.path().lexically_relative(folder).generic_string().starts_with("..")) << e.path();
    }
    // The collection file, the folder's document and three requests.
    EXPECT_EQ(files, 5u);

    LoadErrors errors;
    // Scans the parent of the collection folder, so the collection must be found and its own id
    // read back too, not just its items.
    auto read = scan_collections(collections, overlays.request_secrets.all_entries(), {},
                                 overlays.device_paths.all_entries(), errors);
    for (auto const& e : errors) ADD_FAILURE() << e.path << ": " << e.message;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].id, "c1");
    EXPECT_EQ(read[0].items, original.items);

    auto strict = read_tree_items_strict(folder / std::string(tree_write::kItemsFolderName));
    ASSERT_TRUE(strict) << strict.error().message;
    // Only the ids are compared, since the strict read leaves the secrets out and whole items
    // would differ.
    EXPECT_EQ(tree_testing::ids_of(*strict), tree_testing::ids_of(original.items));
}

// The writer keeps a request's saved time in its block; a load that dropped
// it would make the next save rewrite every file with no time.
TEST(ReadTreeRoundTrip, SavedTimeReadsBack) {
    // The time checked below is the one saved() gives when it is called without one. Both readers
    // must return it.
    DataRoot root;
    auto const folder = root.path() / "collections" / "c1";
    tree_write::CollectionPlace place{folder, folder / std::string(tree_write::kItemsFolderName), false};
    RequestCollection c;
    c.id = "c1";
    c.name = "API";
    c.items.emplace_back(saved("r1", "Kept", domain::request::RequestState{}));
    tree_write::SaveOverlays overlays;
    root::TreeWritePlan plan;
    tree_write::write_collection_tree(plan, c, 0, place, overlays);
    apply(plan);

    LoadErrors errors;
    auto items = tree_testing::scan_tree(place.items_root, errors, {}, {});
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].request()->timestamp, 1700000000000u);
    auto strict = read_tree_items_strict(place.items_root);
    ASSERT_TRUE(strict) << strict.error().message;
    EXPECT_EQ((*strict)[0].request()->timestamp, 1700000000000u);
}

// Only a whole number that is not negative is taken, so 42 stays 42 while -5, 1.5 and a word give
// 0, the same as no line at all. None of these is an error, and the request still loads.
TEST(ReadTreeRoundTrip, SavedTimeOfTheWrongShapeCountsAsAbsent) {
    DataRoot root;
    auto const tree = root.path() / "t";
    struct Case {
        std::string block_extra;
        std::uint64_t timestamp;
    };
    Case const cases[] = {
        {"    saved_at_ms: 42\n", 42}, {"", 0}, {"    saved_at_ms: -5\n", 0}, {"    saved_at_ms: soon\n", 0},
        {"    saved_at_ms: 1.5\n", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.block_extra);
        std::filesystem::remove_all(tree);
        // The extra line is indented by four spaces and appended at the end, so it becomes part of
        // the metadata block that closes the request text.
        tree_testing::put_file(tree / "r.yml", tree_testing::request_text("R", "r1", 0) + c.block_extra);
        LoadErrors errors;
        auto items = tree_testing::scan_tree(tree, errors, {}, {});
        ASSERT_TRUE(errors.empty()) << errors[0].message;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].request()->timestamp, c.timestamp);
    }
}

}  // namespace
}  // namespace app::storage::tree_read
