/*
 * Checks the helpers for importing items into a collection: counting a tree, giving its nodes ids,
 * choosing a free name and printing pairs as lines. The id list is matched to the tree by position
 * alone, taking a folder, then its children, then the next sibling. Name choice works on a set of
 * taken names that it also updates, so one call affects the next.
 */
#include "app/editor/import_items.h"

#include <gtest/gtest.h>

namespace app::editor {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;

CollectionItem request(std::string id) {
    SavedRequest r;
    r.id = std::move(id);
    return r;
}

CollectionItem folder(std::string id, std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = std::move(id);
    f.children = std::move(children);
    return f;
}

std::string id_of(CollectionItem const& item) {
    if (auto const* f = std::get_if<CollectionFolder>(&item.node)) return f->id;
    return std::get<SavedRequest>(item.node).id;
}

TEST(FieldModelImportItems, CountsAndIdsWalkAFolderBeforeItsChildren) {
    std::vector<CollectionItem> tree{folder("f", {request("a"), request("b")}), folder("e", {}),
                                     request("r")};
    // The four are f, a, b and e: folders count as well as requests, and an empty folder counts as
    // one.
    EXPECT_EQ(count_import_items(std::span(tree).first(2)), 4u);
    EXPECT_EQ(count_import_items(tree), 5u);

    // The walk is f, a, b, e, r. The empty entry still uses up b's turn, so e gets "4" and not b.
    std::vector<std::optional<std::string>> ids{"1", "2", std::nullopt, "4"};
    assign_item_ids(tree, ids);
    auto const& f = std::get<CollectionFolder>(tree[0].node);
    EXPECT_EQ(id_of(tree[0]), "1");
    EXPECT_EQ(id_of(f.children[0]), "2");
    EXPECT_EQ(id_of(f.children[1]), "b") << "an absent entry keeps the id";
    EXPECT_EQ(id_of(tree[1]), "4");
    EXPECT_EQ(id_of(tree[2]), "r") << "the entries ran out";
}

TEST(FieldModelImportItems, UniqueNamesIgnoreCaseAndKeepTheirOwn) {
    std::unordered_set<std::string> taken{"users", "users 1"};
    // "Users" is compared as "users". That and "users 1" are taken, so 2 is the first free number;
    // the result keeps its capital while the set receives the lowercase form.
    EXPECT_EQ(unique_item_name("Users", "folder", taken), "Users 2");
    EXPECT_TRUE(taken.count("users 2"));
    std::unordered_set<std::string> none;
    // An empty name falls back to the second argument, and the next call collides with the name
    // this one recorded.
    EXPECT_EQ(unique_item_name("", "request", none), "request");
    EXPECT_EQ(unique_item_name("", "request", none), "request 1");
    // These bytes spell "Äpfel" and then "äPFEL", so case folding here reaches beyond ASCII.
    EXPECT_EQ(unique_item_name("\xC3\x84pfel", "request", none), "\xC3\x84pfel");
    EXPECT_EQ(unique_item_name("\xC3\xA4PFEL", "request", none), "\xC3\xA4PFEL 1");
}

TEST(FieldModelImportItems, PairLines) {
    std::vector<std::pair<std::string, std::string>> pairs{{"a", "b"}, {"c", ""}};
    EXPECT_EQ(format_pair_lines(std::span(pairs).first(1)), "a \xE2\x80\x94 b\n");
    // An empty value still leaves the dash and the space after it.
    EXPECT_EQ(format_pair_lines(pairs), "a \xE2\x80\x94 b\nc \xE2\x80\x94 \n");
    EXPECT_EQ(format_pair_lines({}), "");
}

}  // namespace
}  // namespace app::editor
