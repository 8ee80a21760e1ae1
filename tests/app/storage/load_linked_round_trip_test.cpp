// Hand-written collection files in a linked folder, loaded and saved the way
// the app does it: left alone they keep every byte, and one edit in the app
// changes the lines of that edit and nothing else, as `git diff` shows it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "line_diff.h"
#include "linked_profile.h"
#include "support/test_data.h"
#include "url_edits.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::request::RequestState;
using R = RequestState;

// Every test, and every case in the table further down, builds its own instance, so an edit saved
// in one never reaches the next or the test data itself. The base is constructed before this body
// runs, which is why folder() can already be used here.
struct HandWritten : LinkedFolderProfile {
    HandWritten() {
        // Only the parent is made here. The recursive copy creates folder() itself and puts the
        // contents of hand_written straight into it, but it makes just that one level and fails
        // when the parent is absent.
        fs::create_directories(folder().parent_path());
        fs::copy(fs::path(VELMOR_TEST_DATA) / "hand_written", folder(), fs::copy_options::recursive);
    }
};

// Searches depth first and returns the first exact match in tree order, so of two requests with
// one name the earlier is edited. The pointer leads into `items` and is good only until the vector
// holding the request changes or goes away.
SavedRequest* find_request(std::vector<domain::collection::CollectionItem>& items, std::string_view name) {
    for (auto& item : items) {
        if (auto* f = item.folder()) {
            // A folder without a match must not end the search: only a hit returns here, and a
            // null result lets the loop go on to the next sibling.
            if (auto* r = find_request(f->children, name)) return r;
        } else if (item.request()->name == name) {
            return item.request();
        }
    }
    return nullptr;
}

// Unlike find_request this looks at the top level only. A folder nested in another one gives
// nullptr, and the callers below dereference the result directly, so the name they pass has to be
// a top-level folder's.
CollectionFolder* find_folder(std::vector<domain::collection::CollectionItem>& items, std::string_view name) {
    for (auto& item : items)
        if (auto* f = item.folder(); f && f->name == name) return f;
    return nullptr;
}

// Changes the request of that name, as an edit in its tab would.
std::function<void(RequestCollection&)> in_request(std::string name,
                                                   std::function<void(RequestState&)> edit) {
    // Both captures are moved into the closure because it outlives this call: the table stores it
    // and runs it much later.
    return [name = std::move(name), edit = std::move(edit)](RequestCollection& c) {
        auto* r = find_request(c.items, name);
        // ASSERT leaves only this lambda, not the test. With a wrong name the save still runs on
        // an unedited collection, and the failure shows the name that was looked for.
        ASSERT_NE(r, nullptr) << name;
        edit(r->request);
        // Has to come after the edit, so that whatever is derived from the request is derived from
        // its new state. Without it the comparison with the freshly loaded collection could differ
        // for reasons other than the save.
        r->refresh_derived();
    };
}

// Works on a copy of the list and puts that into the snapshot taken by value, so the caller's
// loaded snapshot keeps its old content. Only the first collection is changed, and front()
// requires that there is one.
ProfileSnapshot edited(ProfileSnapshot s, std::function<void(RequestCollection&)> const& change) {
    auto list = *s.collections;
    change(list.front());
    s.collections = shared_collections(std::move(list));
    return s;
}

// The bytes are taken before the load, so a file altered by loading would show up just as one
// altered by saving.
TEST(LinkedHandWritten, AnUntouchedCollectionKeepsEveryByteThroughLoadAndSave) {
    HandWritten p;
    auto const bytes = tree_of(p.folder());
    auto loaded = p.load();
    ASSERT_EQ(loaded.collections->size(), 1u);
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
    EXPECT_EQ(testing::changes_between(bytes, tree_of(p.folder())), "");
    // And what it reads back as is what was saved.
    auto again = p.load();
    // The stars matter: the collections are compared by value. The two loads hold different lists,
    // so comparing the handles would say nothing about the content.
    EXPECT_EQ(*again.collections, *loaded.collections);
}

// Each case names an edit, the one file it may touch and the exact lines that go and come,
// indentation included. An empty `removed` means a pure insertion, an empty `added` a pure
// deletion.
TEST(LinkedHandWritten, OneEditInTheAppChangesOnlyItsOwnLines) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> edit;
        char const* file;
        std::vector<std::string> removed;
        std::vector<std::string> added;
    };
    // The expected lines also pin down style. A replaced value keeps the quoting of its line, so
    // "200" becomes "201" in double quotes while GET becomes a bare HEAD. Values on newly written
    // lines that need quotes get single ones, as in '1' and ''.
    std::vector<Case> const cases = {
        {"a URL under inherited auth",
         in_request("List orders", [](R& r) { typed_url(r, "{{base}}/orderz/:shop?status=open&limit=50"); }),
         "orders/list-orders.yml",
         {"  url: \"{{base}}/orders/:shop\""},
         {"  url: \"{{base}}/orderz/:shop\""}},
        {"a method",
         in_request("Plain", [](R& r) { r.method = "HEAD"; }),
         "plain.yml",
         {"  method: GET"},
         {"  method: HEAD"}},
        {"one header's value",
         in_request("List orders", [](R& r) { r.headers[0].value = "text/plain"; }),
         "orders/list-orders.yml",
         {"      value: application/json"},
         {"      value: text/plain"}},
        {"a query row switched off",
         in_request("List orders", [](R& r) { switch_row(r, 0, false); }),
         "orders/list-orders.yml",
         {},
         {"      disabled: true"}},
        {"a path row's value",
         in_request("List orders", [](R& r) { r.path_params[0].value = "outlet"; }),
         "orders/list-orders.yml",
         {"      value: main"},
         {"      value: outlet"}},
        {"a header added where there were none",
         in_request("Plain",
                    [](R& r) {
                        // The empty third member and the true last one produce no lines: the file
                        // gains `headers:`, the name and the value, and nothing about a
                        // description or a switch.
                        r.headers.push_back({"Accept", "text/html", "", true});
                    }),
         "plain.yml",
         {},
         {"  headers:", "  - name: Accept", "    value: text/html"}},
        {"a header added beside a JSON body's",
         in_request("Create order",
                    [](R& r) {
                        // Inserted after the first header instead of appended, so the new row must
                        // land between existing ones without any of them being rewritten. begin()
                        // + 1 needs at least one header in the file.
                        r.headers.insert(r.headers.begin() + 1, {"X-A", "1", "", true});
                    }),
         "orders/create-order.yml",
         {},
         {"    - name: X-A", "      value: '1'"}},
        {"the timeout",
         in_request("List orders", [](R& r) { r.settings.timeout_secs = 10; }),
         "orders/list-orders.yml",
         {"  timeout: 5000"},
         {"  timeout: 10000"}},
        {"one line of a script",
         in_request("List orders", [](R& r) { r.runtime.scripts[0].code = "let x = 2;\nconsole.log(x);"; }),
         "orders/list-orders.yml",
         {"        let x = 1;"},
         {"        let x = 2;"}},
        {"an assertion's value",
         in_request("List orders", [](R& r) { r.runtime.assertions[0].value = "201"; }),
         "orders/list-orders.yml",
         {"      value: \"200\""},
         {"      value: \"201\""}},
        {"an example's name",
         in_request("List orders", [](R& r) { r.examples[1].name = "No shop"; }),
         "orders/list-orders.yml",
         {"  - name: Missing shop"},
         {"  - name: No shop"}},
        {"a request renamed",
         [](RequestCollection& c) {
             // in_request passes on only the RequestState, and the name belongs to the
             // SavedRequest around it, so this case finds the request and refreshes it by itself.
             // The file stays orders/list-orders.yml: a rename in the app does not move it.
             auto* r = find_request(c.items, "List orders");
             r->name = "All orders";
             r->refresh_derived();
         },
         "orders/list-orders.yml",
         {"  name: List orders"},
         {"  name: All orders"}},
        {"a header removed",
         in_request("List orders", [](R& r) { r.headers.erase(r.headers.begin() + 2); }),
         "orders/list-orders.yml",
         {"    - name: X-Old", "      value: \"1\"", "      disabled: true"},
         {}},
        {"the proxy cleared",
         in_request("List orders", [](R& r) { r.settings.proxy_url.clear(); }),
         "orders/list-orders.yml",
         {"  proxy: http://proxy.test:8080"},
         {}},
        {"an example removed",
         in_request("List orders", [](R& r) { r.examples.pop_back(); }),
         "orders/list-orders.yml",
         {"  - name: Missing shop", "    response:", "      status: 404", "      body:", "        type: text",
          "        data: no such shop"},
         {}},
        {"an inherited token replaced by the request's own",
         in_request("List orders", [](R& r) { r.auth.token = "mine"; }),
         "orders/list-orders.yml",
         {"  auth: inherit"},
         {"  auth:", "    type: bearer", "    token: ''"}},
        {"a secret the file held changed in the app",
         in_request("Create order", [](R& r) { r.auth.password = "changed"; }),
         "orders/create-order.yml",
         {"    password: hunter2"},
         {"    password: ''"}},
        {"a value in an environment file named by hand",
         [](RequestCollection& c) {
             // Chosen by name, because the file is stage.yml while the environment is called
             // Staging Area. The save has to go back to the file the environment was read from,
             // not to one named after it.
             for (auto& e : c.environments)
                 if (e.name == "Staging Area") e.variables[0].value = "https://stage2.shop.test";
         },
         "environments/stage.yml",
         {"    value: https://stage.shop.test"},
         {"    value: https://stage2.shop.test"}},
        {"an environment secret changed in the app",
         [](RequestCollection& c) { c.environments[0].variables[1].value = "dev-token-2"; },
         "environments/dev.yml",
         {"    value: dev-token"},
         {}},
        {"one line of a JSON body",
         in_request("Create order", [](R& r) { r.body = "{\n  \"item\": \"book\",\n  \"count\": 3\n}"; }),
         "orders/create-order.yml",
         {"        \"count\": 2"},
         {"        \"count\": 3"}},
        {"a multipart text value",
         in_request("Upload", [](R& r) { r.multipart_params[0].value = "hi"; }),
         "upload.yml",
         {"      value: hello"},
         {"      value: hi"}},
        {"a form row's value",
         in_request("Token form", [](R& r) { r.form_params[0].value = "server"; }),
         "form.yml",
         {"        value: client"},
         {"        value: server"}},
        {"a GraphQL query line",
         in_request(
             "Graph",
             [](R& r) { r.graphql.query = "query Orders($n: Int) {\n  orders(first: $n) { id name }\n}"; }),
         "graph.yml",
         {"          orders(first: $n) { id }"},
         {"          orders(first: $n) { id name }"}},
        {"an OAuth 1.0a realm",
         in_request("Signed", [](R& r) { r.auth.oauth1->realm = "store"; }),
         "signed.yml",
         {"    realm: shop"},
         {"    realm: store"}},
        {"an API key's name",
         in_request("Upload", [](R& r) { r.auth.api_key_name = "X-Token"; }),
         "upload.yml",
         {"    key: X-Key"},
         {"    key: X-Token"}},
        {"a folder variable's value",
         [](RequestCollection& c) { find_folder(c.items, "Orders")->variables[0].value = "2"; },
         "orders/folder.yml",
         {"  value: \"1\""},
         {"  value: \"2\""}},
        {"a folder script",
         [](RequestCollection& c) {
             // A one-line script shares its line with `code:`, so the whole line is replaced. The
             // script in List orders spans several lines, and there only the line that differs
             // changes.
             find_folder(c.items, "Orders")->runtime.scripts[0].code = "console.log(res.status, 1);";
         },
         "orders/folder.yml",
         {"    code: console.log(res.status);"},
         {"    code: console.log(res.status, 1);"}},
        {"a collection variable's value",
         [](RequestCollection& c) { c.variables[0].value = "https://shop.example"; },
         "opencollection.yml",
         {"    value: https://shop.test"},
         {"    value: https://shop.example"}},
        {"an environment value",
         [](RequestCollection& c) { c.environments[0].variables[0].value = "http://localhost:9090"; },
         "environments/dev.yml",
         {"    value: http://localhost:8080"},
         {"    value: http://localhost:9090"}},
    };
    // The trace names the case in every failure. A failed ASSERT ends the whole test, so the cases
    // after it do not run; a failed EXPECT lets them go on.
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        HandWritten p;
        auto const before = tree_of(p.folder());
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        auto const changed = edited(loaded, k.edit);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), changed));
        auto after = tree_of(p.folder());
        // `after` is not const because of this []: should the save have deleted the file, it gives
        // an empty text and the diff lists every line as removed. The at() on `before` throws
        // instead when a case names a file the test data lacks.
        auto const file_after = after[k.file];
        auto const diff = testing::diff_lines(before.at(k.file), file_after);
        EXPECT_EQ(diff.removed, k.removed) << testing::describe(diff);
        EXPECT_EQ(diff.added, k.added) << testing::describe(diff);
        // No other file is touched.
        auto others = after;
        // The edited file is taken out of copies on both sides, leaving the rest of the folder to
        // compare. `after` itself must stay whole, as the last check of the loop compares against
        // it.
        auto rest = before;
        others.erase(k.file);
        rest.erase(k.file);
        EXPECT_EQ(testing::changes_between(rest, others), "");
        // The edit reads back as made, and a save of that load writes nothing.
        auto again = p.load();
        // This covers secrets too. The token "mine" is written as `token: ''`, yet the load has to
        // equal the edited collection, so the value must come back from somewhere outside the
        // folder.
        EXPECT_EQ(*again.collections, *changed.collections);
        // Saves what was just read, not `changed`, so a form that the app writes but would write
        // differently after reading it fails here.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), again));
        EXPECT_EQ(testing::changes_between(after, tree_of(p.folder())), "");
    }
}

// `auth: inherit` stays inheritance: an edit elsewhere leaves it, and the
// request follows the collection's token when that changes in the file.
TEST(LinkedHandWritten, InheritedAuthFollowsTheCollectionAfterAnEdit) {
    HandWritten p;
    auto loaded = p.load();
    auto const edit_url = in_request("List orders", [](R& r) { typed_url(r, r.url + "x"); });
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), edited(loaded, edit_url)));
    // The indentation and the line break are part of the search, so only a line consisting of
    // exactly this setting counts.
    EXPECT_NE(text_of(p.folder() / "orders/list-orders.yml").find("  auth: inherit\n"), std::string::npos);

    auto collection_file = text_of(p.folder() / "opencollection.yml");
    // 12 is the length of coll-token-1, so the new token takes its place exactly. If the text were
    // not there, replace() would throw on the npos position and the test would fail instead of
    // passing on an unchanged file.
    collection_file.replace(collection_file.find("coll-token-1"), 12, "coll-token-2");
    put(p.folder() / "opencollection.yml", collection_file);
    auto again = p.load();
    // find_request needs items it may hand out for editing, so it gets a copy of the list. `r`
    // points into that copy, which therefore has to outlive it.
    auto list = *again.collections;
    auto const* r = find_request(list.front().items, "List orders");
    ASSERT_NE(r, nullptr);
    // The file still says inherit, but the loaded request carries the collection's kind and token
    // already filled in. That is why a save must not take them for the request's own.
    EXPECT_EQ(r->request.auth.kind, domain::auth::AuthKind::bearer);
    EXPECT_EQ(r->request.auth.token, "coll-token-2");
}

}  // namespace
}  // namespace app::storage
