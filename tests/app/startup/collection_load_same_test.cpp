/*
 * Holds load_collections to the result of plain_load, a step-by-step load that reads the local
 * overlays first and the collection trees after them. Each case writes the same tree, changes one
 * thing in it, runs both loads on the same bytes, and compares the collections, the errors and the
 * file texts left for the next save. Those texts are kept outside the returned value, under the
 * root, so they are taken before the first load and again right after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "app/startup/collection_load.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_write/overlays.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;
namespace tree_read = storage::tree_read;

// Each request has one header and a bearer auth block, because the secrets in put_tree are
// addressed to headers[0].value and auth.token. Name and url go in unquoted, so they must be plain
// YAML text.
std::string request_yml(std::string const& name, int seq, std::string const& url) {
    return "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
           "\nhttp:\n  method: GET\n  url: " + url +
           "\n  headers:\n  - name: Accept\n    value: text/plain\n  auth:\n    type: bearer\n    token: "
           "''\n";
}

std::string linked_entry(std::string const& id, fs::path const& path, int order) {
    return R"({"id": ")" + id + R"(", "path": ")" + path.string() + R"(", "order": )" +
           std::to_string(order) + "}";
}

// Two linked folders with nested requests, secrets for some of them, and a
// third entry whose folder is gone.
void put_tree(fs::path const& root, fs::path const& outside) {
    auto const shop = outside / "Shop";
    auto const orders = outside / "Orders";
    // The order numbers run against the order of the entries, 2 before 1, and so do the seq
    // numbers of A and B below. A load that mixed up written order and stored order would then
    // differ from the other one.
    put_profile(root, true,
                linked_entry("l1", shop, 2) + "," + linked_entry("l2", orders, 1) + "," +
                    linked_entry("l3", outside / "gone", 3));
    put_profile_collection(root, "w1", "p", "p", 5);
    put_file(shop / "opencollection.yml",
             "info:\n  name: Shop\nvariables:\n  - name: host\n    value: shop.test\n");
    put_file(shop / "top.yml", request_yml("Top", 1, "https://shop.test/top?q=1"));
    put_file(shop / "Users" / "folder.yml", "info:\n  name: Users\n  seq: 1\n");
    put_file(shop / "Users" / "a.yml", request_yml("A", 2, "https://shop.test/users/a"));
    put_file(shop / "Users" / "b.yml", request_yml("B", 1, "https://shop.test/users/b"));
    put_file(orders / "opencollection.yml", "info:\n  name: Orders\n");
    put_file(orders / "list.yml", request_yml("List", 1, "https://orders.test/list"));
    // Old has no folder.yml, unlike Users, so the tree covers folders with and without one. A case
    // below adds a broken one here.
    put_file(orders / "Old" / "one.yml", request_yml("One", 1, "https://orders.test/old/1"));
    // A key joins the collection id, the request's path inside the collection and the field: l1
    // with Users/a.yml and auth.token puts secret-a on request A. B and One have no entry, so
    // requests without a secret are compared as well.
    put_file(storage::root::request_secrets_file(root),
             R"({"values": {"collection/l1/request/oc-Users/a.yml.auth.token": "secret-a",)"
             R"( "collection/l1/request/oc-top.yml.headers[0].value": "secret-top",)"
             R"( "collection/l2/request/oc-list.yml.auth.token": "secret-list"}})");
}

// The load as it ran before the folders were read beside the overlays.
CollectionLoad plain_load(fs::path const& root) {
    CollectionLoad out;
    auto o = storage::tree_write::read_local_overlays(root, out.errors);
    // An overlay that gave no value becomes an empty map, so the collections still load, only
    // without those values.
    auto const request_secrets = std::move(o.request_secrets).value_or(tree_read::OverlayMap{});
    auto const environment_secrets = std::move(o.environment_secrets).value_or(tree_read::OverlayMap{});
    auto const device_paths = std::move(o.device_paths).value_or(tree_read::OverlayMap{});
    // The three maps have the same type, so swapping two of them would still compile. Errors from
    // this step go into the same out.errors, behind those of the overlays.
    out.collections = tree_read::read_workspace_collection_trees(
        root, "w1", {environment_secrets, request_secrets, device_paths}, out.errors);
    return out;
}

// The texts the load left for the next save, by path.
std::map<std::string, std::string> loaded_texts(fs::path const& root) {
    std::map<std::string, std::string> out;
    // A text that does not unpack keeps its path with a marker in place of the content, so it
    // still takes part in the comparison.
    for (auto const& f : storage::coordinator::take_loaded_files(root))
        out[f.path] = f.text.unpack().value_or("(did not unpack)");
    return out;
}

// Searches depth first and stops at the first match. An item that is not a folder is taken to be a
// request, so its pointer is used without a check.
bool holds_token(std::vector<domain::collection::CollectionItem> const& items, std::string const& token) {
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            if (holds_token(f->children, token)) return true;
        } else if (item.request()->request.auth.token == token) {
            return true;
        }
    }
    return false;
}

void copy_over(fs::path const& from, fs::path const& to) {
    // Clearing the target first matters twice: a recursive copy fails on files that already exist,
    // and files that a load added or renamed would otherwise stay behind.
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

TEST(startup_collections, FullLoadGivesWhatThePlainLoadGives) {
    struct Case {
        char const* name;
        std::function<void(fs::path const& root, fs::path const& outside)> change;
    } const cases[] = {
        {"the tree as written", [](auto const&, auto const&) {}},
        {"a request file that does not parse",
         [](auto const&, auto const& outside) {
             put_file(outside / "Shop" / "Users" / "bad.yml", "http: [\n");
         }},
        {"a folder file that does not parse",
         [](auto const&, auto const& outside) {
             put_file(outside / "Orders" / "Old" / "folder.yml", "info: [\n");
         }},
        {"a linked root file that does not parse",
         [](auto const&, auto const& outside) {
             put_file(outside / "Orders" / "opencollection.yml", "info: [\n");
         }},
        {"a secret for a header the request lacks",
         [](auto const& root, auto const&) {
             // Replaces the whole secrets file. Top has a single header, index 0, so index 7
             // points at nothing.
             put_file(storage::root::request_secrets_file(root),
                      R"({"values": {"collection/l1/request/oc-top.yml.headers[7].value": "x"}})");
         }},
        {"damaged request secrets",
         [](auto const& root, auto const&) { put_file(storage::root::request_secrets_file(root), "{"); }},
        {"a workspace document of a later version",
         [](auto const& root, auto const& outside) {
             storage::load_testing::put_workspace(root, "work--w1", "w1", 1000, 99,
                                                  linked_entry("l1", outside / "Shop", 2));
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        auto const root = base.path() / "root";
        auto const outside = base.path() / "outside";
        put_tree(root, outside);
        c.change(root, outside);
        // Both loads start from the same bytes: a damaged overlay is set
        // aside by the first.
        copy_over(root, base.path() / "root-copy");
        copy_over(outside, base.path() / "outside-copy");

        (void)storage::coordinator::take_loaded_files(root);
        auto const full = load_collections(root, "w1");
        auto const full_texts = loaded_texts(root);
        // The bytes go back to the original paths; the second load is not pointed at the copies.
        // The linked entries hold the full paths of the outside folders, so a load of root-copy
        // would still read the original ones.
        copy_over(base.path() / "root-copy", root);
        copy_over(base.path() / "outside-copy", outside);
        auto const plain = plain_load(root);
        auto const plain_texts = loaded_texts(root);

        EXPECT_EQ(full.collections, plain.collections);
        EXPECT_EQ(full.errors, plain.errors);
        EXPECT_EQ(full_texts, plain_texts);
        // Two empty results would also be equal, so this makes sure that there was something to
        // compare.
        EXPECT_FALSE(full.collections.empty());
    }
    // The secrets do come back, so the loads above compared them too.
    TempDir base;
    put_tree(base.path() / "root", base.path() / "outside");
    auto const load = load_collections(base.path() / "root", "w1");
    // secret-a belongs to a request inside the Users folder, so finding it shows that the overlay
    // reaches nested requests too.
    EXPECT_TRUE(std::any_of(load.collections.begin(), load.collections.end(),
                            [](auto const& c) { return holds_token(c.items, "secret-a"); }));
}

}  // namespace
}  // namespace app::startup
